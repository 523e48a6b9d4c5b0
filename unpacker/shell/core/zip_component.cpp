#include "core/zip_component.h"

#include "qor/platform/member_path.h"

namespace qor {

void ZipEngineComponent::SetOEMConvert(OemConvert value) {
    switch (value) {
        case OemConvert::oemNever: engine_.OEMConvert = zip::OemConvert::oemNever; break;
        case OemConvert::oemAlways: engine_.OEMConvert = zip::OemConvert::oemAlways; break;
        case OemConvert::oemFlexible: engine_.OEMConvert = zip::OemConvert::oemFlexible; break;
    }
}

// Where ExtractEntry puts the entry with RecreateDirs false: its file name
// joined to the destination, so a name such as "C:x" lands as "x".
std::string ZipEngineComponent::LandingName(int index) {
    const std::string name = engine_.EntryName(index);
    if (name.empty()) return {};
    return platform::JoinInsideDestination("", name).value_or(std::string());
}

}  // namespace qor
