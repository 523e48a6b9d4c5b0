#pragma once
// The stored settings that the frame itself reads. The settings module
// installs its own source; until then a default one reads the few values
// from the registry file directly.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/command_options.h"
#include "frame/state.h"

namespace kelt {

// Registry key paths of the two settings sections.
constexpr const char* SETTINGS_KEY_COMMON = "Software\\DazoduruZoz\\Common";
constexpr const char* SETTINGS_KEY_KELT32 = "Software\\DazoduruZoz\\KELT32";
constexpr const char* SETTINGS_KEY_VERSION = "Software\\DazoduruZoz\\KELT32\\Version";
constexpr const char* SETTINGS_KEY_OLDLOG = "Software\\DazoduruZoz\\KELT32\\UseOldLogList";

constexpr int DEFAULT_KELT32_VERSION = 104;
constexpr size_t NAME_LIST_MAX = 32;

class SettingsSource {
public:
    virtual ~SettingsSource() = default;
    // Reads the stored values (at load, and whenever the source is installed).
    virtual void load() = 0;
    // `CauseLoop`: KeltGetRunning pumps pending messages first.
    virtual bool causeLoop() const = 0;
    // `Kelt32Version`: the version told to processes not in the version list.
    virtual int kelt32Version() const = 0;
    // The version list (up to 32 entries; empty entries already dropped).
    virtual const std::vector<VersionEntry>& versionList() const = 0;
    // Process names of old-log mode (upper case, at most 8 bytes each).
    virtual const std::vector<std::string>& oldLogList() const = 0;
    // Applies the stored settings to freshly reset options (enter step).
    virtual void applyToOptions(CommandOptions& options) = 0;
};

// The installed source (the registry-reading default until one is installed).
SettingsSource& Settings();
// Installs `source` (calling its load()) and returns the previous one.
std::shared_ptr<SettingsSource> InstallSettings(std::shared_ptr<SettingsSource> source);
// The default: CauseLoop, Kelt32Version and both name lists from the registry
// file; applyToOptions() takes the stored BadPathLevel (0, 1 or 3) only.
std::shared_ptr<SettingsSource> MakeRegistrySettings();

// Parses one value of the version list: "NAME,NUMBER". The string is
// upper-cased, the name is the text before the first comma (at most 8 bytes
// kept), the number a decimal integer after it (leading blanks and control
// characters skipped, optional sign). false for an empty entry (number 0 or
// no comma).
bool ParseVersionEntry(std::string_view value, VersionEntry& entry);
// Reads values "0" to "31" of `key` as a version list.
std::vector<VersionEntry> ReadVersionList(const char* key);
// Reads values "0" to "31" of `key` as a list of process names (each cut to
// 8 bytes and upper-cased).
std::vector<std::string> ReadNameList(const char* key);

// The calling process's name as the version and old-log lists compare it:
// the executable's file name without its directory and from the first '.'
// on.
std::string ProcessBaseName(std::string_view modulePath);

// Upper-cases ASCII letters; multi-byte characters are kept whole.
std::string UpperAnsi(std::string_view text);

}  // namespace kelt
