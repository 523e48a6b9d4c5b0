#pragma once
// The stored settings of the library: sections "Common" (shared by the
// family of archiver libraries) and "KELT32" (our own) of the registry,
// read once at load, turned into defaults of each command's options, and
// written by the configuration dialog's save button.
#include <cstdint>
#include <memory>
#include <string>

#include "frame/command_options.h"
#include "frame/settings_source.h"

namespace kelt {

enum class OverWriteSetting : int { AssumeYes = 0, Query = 1, AssumeNo = 2 };

struct StoredSettings {
    // Common
    std::string DefaultDir;          // '\' separators, at most 512 bytes
    bool DirectoryAbsolute = true;   // DirectoryMode: 0 relative, other absolute
    OverWriteSetting OverWriteMode = OverWriteSetting::Query;
    int32_t ExtractAttribute = 0;
    int32_t JunkDirectory = 0;
    int32_t BadPathLevel = 1;        // 0, 1 or 3
    // KELT32
    int32_t Kelt32Version = DEFAULT_KELT32_VERSION;
    int32_t MatchLevel = 0;
    int32_t DiskSpaceCheck = 0;
    int32_t MakeDirectoryMode = 0;
    int32_t CauseIndexUse = 0;
    int32_t TotalBar = 0;            // 1 or -1 on; -1 also without settings
    int32_t FVMode = 0;              // 1 or -1 on; -1 also without settings
    int32_t FDDCheck = 1;
    int32_t RegardlessAllPathMode = 0;
    int32_t AlwaysOpen = 1;
    int32_t CauseLoop = 0;
    int32_t UseProglessBar = 0;
    int32_t FlushBuffer = 0;
    int32_t UseMsgBeep = 0;
    int32_t UseMFile = 1;
    int32_t UseOldLog = 0;
    std::string CauseOption;
    std::string InitOption;
};

// Reads both sections from the registry; a missing or unusable value keeps
// its default.
StoredSettings ReadStoredSettings();
// The save button: writes the values the dialog changes (DefaultDir,
// DirectoryMode, OverWriteMode, ExtractAttribute, JunkDirectory,
// BadPathLevel in Common; MatchLevel, DiskSpaceCheck, MakeDirectoryMode,
// TotalBar, FVMode, UseOldLog, UseMFile in KELT32) in one atomic change.
// Errors are ignored (false tells a caller that cares).
bool WriteStoredSettings(const StoredSettings& settings);

// Single values, for the few readers outside the sections above.
int32_t ReadNumberSetting(const char* key, const char* name, int32_t defaultValue);
std::string ReadStringSetting(const char* key, const char* name, const std::string& defaultValue,
                              size_t size = 513);
bool WriteNumberSetting(const char* key, const char* name, int32_t value);
bool WriteStringSetting(const char* key, const char* name, const std::string& value);

// The settings of this load.
StoredSettings& CurrentSettings();

// Applies the settings to freshly reset options. With `useSettings` the
// stored values decide; without, the fixed values of a "-+" command do
// (relative paths, query, AnyAttribute and free-space check on, TotalBar and
// EasyDialog only when stored as -1). PathCheckLevel and Beep follow the
// settings either way.
void ApplySettings(const StoredSettings& settings, CommandOptions& options, bool useSettings);

// Whether the progress window's bar is the system progress control, decided
// after a command's switches were read (UseProglessBar and the -hp request).
bool DecideSystemBar(const StoredSettings& settings, const CommandOptions& options);

// The option string the configuration dialog hands back after OK, e.g.
// "-+jf -jyc-o- -jd- -htp1 " for the stored defaults. The wide form ends
// after the level digit.
std::string BuildOptionString(const StoredSettings& settings);
std::u16string BuildOptionStringW(const StoredSettings& settings);

// The settings source the frame reads (CauseLoop, version lists, applying
// the settings at the enter step). Its load() reads the registry into
// CurrentSettings() and passes UseMFile / FlushBuffer to the file layer.
std::shared_ptr<SettingsSource> MakeStoredSettingsSource();

}  // namespace kelt
