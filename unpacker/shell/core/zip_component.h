#pragma once
// The form's ZIP component: the dispatcher's view of the ZIP engine.
#include "core/components.h"
#include "zip/zip_engine.h"

namespace qor {

class ZipEngineComponent final : public ZipComponent {
public:
    void SetRecreateDirs(bool value) override { engine_.RecreateDirs = value; }
    void SetOEMConvert(OemConvert value) override;
    void SetZipName(const std::string& value) override { engine_.SetZipName(value); }
    void SetDestDir(const std::string& value) override { engine_.SetDestDir(value); }
    void ReadDirectory() override { engine_.ReadDirectory(); }
    std::string EntryName(int index) override { return engine_.EntryName(index); }
    int FirstFileIndex() override { return engine_.FirstFileIndex(); }
    std::string LandingName(int index) override;
    // Raises an engine error naming the entry when its data overlaps an
    // earlier entry's (the entry is refused, not written).
    int ExtractEntry(int index) override;

    zip::TZipEngine& engine() { return engine_; }

private:
    zip::TZipEngine engine_;
};

}  // namespace qor
