/*
 * Reads and writes the library's registry settings and turns them into command options.
 * ReadStoredSettings fills a StoredSettings record value by value, keeping defaults for missing or
 * rejected values. The settings source's load() stores that record in process state, where
 * CurrentSettings() and the source's accessors read it, so load() must run before they mean
 * anything. ApplySettings maps the record onto a command's options, DecideSystemBar and
 * BuildOptionString derive the progress-bar choice and the dialog's option string from it, and
 * WriteStoredSettings writes the dialog's subset back in one batch.
 */
#include "services/settings.h"

#include "frame/state.h"
#include "qor/platform/registry.h"
#include "services/file_layer.h"
#include "services/path_forms.h"

namespace kelt {

namespace reg = qor::platform::registry;

namespace {

// Longest stored string in bytes; readers pass one more because Cut keeps size - 1 bytes, so 513
// keeps at most 512.
constexpr size_t kSettingStringMax = 512;

// Truncates to at most size - 1 bytes, the room a terminated buffer of size bytes leaves; a size
// of 0 keeps the text whole. Example: size 513 and a 600-byte text leave 512 bytes. The cut counts
// bytes, not characters.
std::string Cut(std::string text, size_t size) {
    if (size > 0 && text.size() > size - 1) text.resize(size - 1);
    return text;
}

// The single StoredSettings record of the process, held in State; load() overwrites it and every
// accessor below reads it.
StoredSettings& Storage() { return PartOf(State().Process.Stored); }

class StoredSettingsSource : public SettingsSource {
public:
    // Order matters: the record is read first because SetFileLayerOptions takes UseMFile and
    // FlushBuffer from it; the version and old-log lists are kept in the source itself.
    void load() override {
        Storage() = ReadStoredSettings();
        versions_ = ReadVersionList(SETTINGS_KEY_VERSION);
        oldLog_ = ReadNameList(SETTINGS_KEY_OLDLOG);
        SetFileLayerOptions(Storage().UseMFile != 0, Storage().FlushBuffer != 0);
    }
    // Only a stored value of exactly 1 counts; 2 or -1 read as off.
    bool causeLoop() const override { return Storage().CauseLoop == 1; }
    int kelt32Version() const override { return Storage().Kelt32Version; }
    const std::vector<VersionEntry>& versionList() const override { return versions_; }
    const std::vector<std::string>& oldLogList() const override { return oldLog_; }
    // The options' own UseSettings field chooses between stored values and the fixed -+ values.
    void applyToOptions(CommandOptions& options) override {
        ApplySettings(Storage(), options, options.UseSettings != 0);
    }

private:
    std::vector<VersionEntry> versions_;
    std::vector<std::string> oldLog_;
};

}  // namespace

// A missing value yields defaultValue; a stored DWORD above 0x7FFFFFFF comes back negative after
// the cast, which is how -1 settings such as TotalBar are read.
int32_t ReadNumberSetting(const char* key, const char* name, int32_t defaultValue) {
    auto v = reg::GetDword(key, name);
    return v ? static_cast<int32_t>(*v) : defaultValue;
}

// The default is cut to the same size as a stored value.
std::string ReadStringSetting(const char* key, const char* name, const std::string& defaultValue, size_t size) {
    auto v = reg::GetString(key, name);
    return Cut(v ? *v : defaultValue, size);
}

// Negative values are stored as their two's-complement DWORD, so -1 is read back as -1 by
// ReadNumberSetting.
bool WriteNumberSetting(const char* key, const char* name, int32_t value) {
    return reg::SetDword(key, name, static_cast<uint32_t>(value));
}

bool WriteStringSetting(const char* key, const char* name, const std::string& value) {
    return reg::SetString(key, name, value);
}

StoredSettings ReadStoredSettings() {
    StoredSettings s;
    const char* common = SETTINGS_KEY_COMMON;
    const char* own = SETTINGS_KEY_KELT32;

    // The value is cut to 512 bytes before NormalisePath sees it.
    s.DefaultDir = NormalisePath(ReadStringSetting(common, "DefaultDir", "", kSettingStringMax + 1));
    s.DirectoryAbsolute = ReadNumberSetting(common, "DirectoryMode", 1) != 0;
    // 0 and 2 choose the fixed answers; any other number, including the default 1, means Query.
    switch (ReadNumberSetting(common, "OverWriteMode", 1)) {
        case 0: s.OverWriteMode = OverWriteSetting::AssumeYes; break;
        case 2: s.OverWriteMode = OverWriteSetting::AssumeNo; break;
        default: s.OverWriteMode = OverWriteSetting::Query; break;
    }
    s.ExtractAttribute = ReadNumberSetting(common, "ExtractAttribute", 0);
    s.JunkDirectory = ReadNumberSetting(common, "JunkDirectory", 0);
    // Only 0, 1 and 3 are taken; any other stored level, e.g. 2, leaves the record's default of 1.
    int32_t level = ReadNumberSetting(common, "BadPathLevel", 1);
    if (level == 0 || level == 1 || level == 3) s.BadPathLevel = level;

    // Not every KELT32 value read here is written back by WriteStoredSettings; values such as
    // CauseLoop or UseMsgBeep are only read.
    s.Kelt32Version = ReadNumberSetting(own, "Kelt32Version", DEFAULT_KELT32_VERSION);
    s.MatchLevel = ReadNumberSetting(own, "MatchLevel", 0);
    s.DiskSpaceCheck = ReadNumberSetting(own, "DiskSpaceCheck", 0);
    s.MakeDirectoryMode = ReadNumberSetting(own, "MakeDirectoryMode", 0);
    s.CauseIndexUse = ReadNumberSetting(own, "CauseIndexUse", 0);
    s.TotalBar = ReadNumberSetting(own, "TotalBar", 0);
    s.FVMode = ReadNumberSetting(own, "FVMode", 0);
    s.FDDCheck = ReadNumberSetting(own, "FDDCheck", 1);
    s.RegardlessAllPathMode = ReadNumberSetting(own, "RegardlessAllPathMode", 0);
    s.AlwaysOpen = ReadNumberSetting(own, "AlwaysOpen", 1);
    s.CauseLoop = ReadNumberSetting(own, "CauseLoop", 0);
    s.UseProglessBar = ReadNumberSetting(own, "UseProglessBar", 0);
    s.FlushBuffer = ReadNumberSetting(own, "FlushBuffer", 0);
    s.UseMsgBeep = ReadNumberSetting(own, "UseMsgBeep", 0);
    s.UseMFile = ReadNumberSetting(own, "UseMFile", 1);
    s.UseOldLog = ReadNumberSetting(own, "UseOldLog", 0);
    s.CauseOption = ReadStringSetting(own, "CauseOption", "", kSettingStringMax + 1);
    s.InitOption = ReadStringSetting(own, "InitOption", "", kSettingStringMax + 1);
    return s;
}

bool WriteStoredSettings(const StoredSettings& s) {
    const char* common = SETTINGS_KEY_COMMON;
    const char* own = SETTINGS_KEY_KELT32;
    // All values go into one batch and commit() writes them together; its result is the only
    // failure reported.
    reg::Batch batch;
    batch.setString(common, "DefaultDir", Cut(s.DefaultDir, kSettingStringMax + 1));
    batch.setDword(common, "DirectoryMode", s.DirectoryAbsolute ? 1 : 0);
    // The enum's numbers 0, 1 and 2 are exactly the values ReadStoredSettings maps back.
    batch.setDword(common, "OverWriteMode", static_cast<uint32_t>(s.OverWriteMode));
    batch.setDword(common, "ExtractAttribute", static_cast<uint32_t>(s.ExtractAttribute));
    batch.setDword(common, "JunkDirectory", static_cast<uint32_t>(s.JunkDirectory));
    batch.setDword(common, "BadPathLevel", static_cast<uint32_t>(s.BadPathLevel));
    batch.setDword(own, "MatchLevel", static_cast<uint32_t>(s.MatchLevel));
    batch.setDword(own, "DiskSpaceCheck", static_cast<uint32_t>(s.DiskSpaceCheck));
    batch.setDword(own, "MakeDirectoryMode", static_cast<uint32_t>(s.MakeDirectoryMode));
    batch.setDword(own, "TotalBar", static_cast<uint32_t>(s.TotalBar));
    batch.setDword(own, "FVMode", static_cast<uint32_t>(s.FVMode));
    batch.setDword(own, "UseOldLog", static_cast<uint32_t>(s.UseOldLog));
    batch.setDword(own, "UseMFile", static_cast<uint32_t>(s.UseMFile));
    return batch.commit();
}

StoredSettings& CurrentSettings() { return Storage(); }

void ApplySettings(const StoredSettings& s, CommandOptions& o, bool useSettings) {
    if (useSettings) {
        // A stored Query changes neither YesOverwrite nor UpdateMode, so the values already in the
        // options stand.
        o.FullPathMode = s.DirectoryAbsolute ? FullPath::KeepRoot : FullPath::Relative;
        if (s.OverWriteMode == OverWriteSetting::AssumeYes) o.YesOverwrite = 1;
        else if (s.OverWriteMode == OverWriteSetting::AssumeNo) o.UpdateMode = UPDATE_NEW_ONLY;
        o.AnyAttribute = s.ExtractAttribute != 0;
        o.JunkDirs = s.JunkDirectory != 0;
        o.FullPathMatch = s.MatchLevel != 0;
        o.DiskSpaceCheck = s.DiskSpaceCheck != 0;
        o.YesCreateDir = s.MakeDirectoryMode != 0;
        o.TotalBar = s.TotalBar != 0;
        o.EasyDialog = s.FVMode != 0;
    } else {
        // The enter step applied the stored settings already: put back the
        // values of a reset record where the settings would differ.
        const CommandOptions reset;
        o.FullPathMode = FullPath::Relative;
        o.YesOverwrite = reset.YesOverwrite;
        o.UpdateMode = reset.UpdateMode;
        o.FullPathMatch = reset.FullPathMatch;
        o.AnyAttribute = 1;
        o.DiskSpaceCheck = 1;
        o.JunkDirs = 0;
        o.YesCreateDir = 0;
        // Without settings only a stored -1 turns TotalBar and EasyDialog on; a stored 1 is
        // ignored here, while the settings branch takes both 1 and -1.
        o.TotalBar = s.TotalBar == -1;
        o.EasyDialog = s.FVMode == -1;
    }
    // Applied in both branches, so a -+ command still uses the stored path check level and beep.
    o.PathCheckLevel = s.BadPathLevel;
    o.Beep = s.UseMsgBeep != 0;
}

// -1 forces the plain bar and 1 the system control; any other value defers to the command: Easy
// always, BySetting only when EasyDialog is on. Example: 0 with BySetting and FVMode applied as 1
// gives true.
bool DecideSystemBar(const StoredSettings& s, const CommandOptions& o) {
    if (s.UseProglessBar == -1) return false;
    if (s.UseProglessBar == 1) return true;
    return o.BarMode == ProgressBar::Easy || (o.BarMode == ProgressBar::BySetting && o.EasyDialog != 0);
}

// Built piece by piece from the record: absolute directories leave "-+jf" bare, relative ones add
// '-'. Example: relative, AssumeNo, MatchLevel 1 and the rest default give "-+jf- -c+n+ -pjd-
// -htp1 ".
std::string BuildOptionString(const StoredSettings& s) {
    std::string out = "-+jf";
    if (!s.DirectoryAbsolute) out += '-';
    out += " -";
    switch (s.OverWriteMode) {
        case OverWriteSetting::AssumeYes: out += "jyc+o+"; break;
        case OverWriteSetting::Query: out += "jyc-o-"; break;
        case OverWriteSetting::AssumeNo: out += "c+n+"; break;
    }
    out += " -";
    if (s.MatchLevel) out += 'p';
    if (s.JunkDirectory) out += "hj";
    out += "jd";
    out += s.DiskSpaceCheck ? '0' : '-';
    if (s.ExtractAttribute) out += "a+";
    out += " -htp" + std::to_string(s.BadPathLevel) + " ";
    return out;
}

// Drops the narrow form's trailing space and widens byte by byte, which keeps the text because
// every piece BuildOptionString appends is ASCII.
std::u16string BuildOptionStringW(const StoredSettings& s) {
    std::string narrow = BuildOptionString(s);
    narrow.pop_back();  // the wide form ends after the level digit
    return std::u16string(narrow.begin(), narrow.end());  // ASCII only
}

// Each call makes a new source whose lists stay empty until its load() runs.
std::shared_ptr<SettingsSource> MakeStoredSettingsSource() { return std::make_shared<StoredSettingsSource>(); }

}  // namespace kelt
