/*
 * Adapts the ZIP engine to ZipComponent. OEM settings are mapped onto the engine's own enum,
 * landing names are worked out without touching the disk, and an engine report of shared entry
 * data becomes an exception.
 */
#include "core/zip_component.h"

#include "qor/platform/member_path.h"
#include "zip/zip_exceptions.h"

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
    // A name the join does not accept gives empty text, as an empty entry name does.
    return platform::JoinInsideDestination("", name).value_or(std::string());
}

int ZipEngineComponent::ExtractEntry(int index) {
    std::string refused;
    engine_.OnEntryDone = [&](const zip::TZipHeaderInfo& entry, const std::string&, zip::EntryOutcome outcome) {
        if (outcome == zip::EntryOutcome::SharedData) refused = entry.Path();
    };
    // Clears the handler on every exit, exceptions included, since it holds a reference to the
    // local `refused`.
    struct Unhook {
        zip::TZipEngine& engine;
        ~Unhook() { engine.OnEntryDone = nullptr; }
    } unhook{engine_};
    const int count = engine_.ExtractEntry(index);
    // The check runs after the engine call returns; if several entries are refused, the last one
    // reported is named.
    if (!refused.empty())
        throw zip::EZipCorruptData("данные записи \"" + refused + "\" совпадают с данными другой записи");
    return count;
}

}  // namespace qor
