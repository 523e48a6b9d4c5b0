#pragma once
// The form's .vesklib component: owns one archive manager and publishes
// two of its events.
#include "bwt/archive_manager.h"

namespace qor::bwt {

class TResource {
public:
    TArchiveManager Manager;

    void SetOnCentralDirChange(TNotifyEvent event) { Manager.OnCentralDirChange = std::move(event); }
    const TNotifyEvent& OnCentralDirChange() const { return Manager.OnCentralDirChange; }
    void SetOnAddLog(TStrEvent event) { Manager.OnAddLog = std::move(event); }
    const TStrEvent& OnAddLog() const { return Manager.OnAddLog; }
};

}  // namespace qor::bwt
