/*
 * Gives the frame its stored settings through a replaceable source. Settings() lazily creates and
 * loads the registry-reading default. InstallSettings() loads a new source before storing it and
 * hands back the previous one. The helpers below parse the numbered registry values into version
 * entries and upper-cased name lists. ProcessBaseName() yields the process name those lists are
 * compared with.
 */
#include "frame/settings_source.h"

#include <cctype>
#include <string>

#include "qor/platform/registry.h"

namespace kelt {
namespace {

namespace reg = qor::platform::registry;

class RegistrySettings : public SettingsSource {
public:
    void load() override {
        // Only a stored 1 turns the flag on; a missing value reads as 0.
        causeLoop_ = reg::GetDword(SETTINGS_KEY_KELT32, "CauseLoop").value_or(0) == 1;
        version_ = static_cast<int>(
            reg::GetDword(SETTINGS_KEY_KELT32, "Kelt32Version").value_or(DEFAULT_KELT32_VERSION));
        uint32_t level = reg::GetDword(SETTINGS_KEY_COMMON, "BadPathLevel").value_or(1);
        // Any other stored level is ignored, so badPathLevel_ keeps its previous value (1 on the
        // first load).
        if (level == 0 || level == 1 || level == 3) badPathLevel_ = static_cast<int32_t>(level);
        beep_ = reg::GetDword(SETTINGS_KEY_KELT32, "UseMsgBeep").value_or(0) == 1;
        versions_ = ReadVersionList(SETTINGS_KEY_VERSION);
        oldLog_ = ReadNameList(SETTINGS_KEY_OLDLOG);
    }
    bool causeLoop() const override { return causeLoop_; }
    int kelt32Version() const override { return version_; }
    const std::vector<VersionEntry>& versionList() const override { return versions_; }
    const std::vector<std::string>& oldLogList() const override { return oldLog_; }
    // Only these two option fields come from this source; causeLoop_, version_ and the lists are
    // read through the getters instead.
    void applyToOptions(CommandOptions& options) override {
        options.PathCheckLevel = badPathLevel_;
        options.Beep = beep_ ? 1 : 0;
    }

private:
    bool causeLoop_ = false;
    int version_ = DEFAULT_KELT32_VERSION;
    int32_t badPathLevel_ = 1;
    bool beep_ = false;
    std::vector<VersionEntry> versions_;
    std::vector<std::string> oldLog_;
};

std::shared_ptr<SettingsSource>& Installed() { return State().Process.Settings; }

// Blanks, control bytes below 0x20 and DEL are skipped between the comma and the number.
bool SkippedBeforeNumber(unsigned char c) { return c == ' ' || c < 0x20 || c == 0x7F; }

}  // namespace

std::shared_ptr<SettingsSource> MakeRegistrySettings() { return std::make_shared<RegistrySettings>(); }

SettingsSource& Settings() {
    auto& source = Installed();
    // The first caller with nothing installed gets a loaded registry source, which stays installed
    // afterwards.
    if (!source) {
        source = MakeRegistrySettings();
        source->load();
    }
    return *source;
}

std::shared_ptr<SettingsSource> InstallSettings(std::shared_ptr<SettingsSource> source) {
    // The old pointer is taken before the overwrite. Installing null clears the slot, so the next
    // Settings() builds a fresh registry default.
    auto previous = Installed();
    // Loading before storing means Settings() never returns a source that has not read its values.
    if (source) source->load();
    Installed() = std::move(source);
    return previous;
}

std::string UpperAnsi(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes 0x80 and above are left alone, so UTF-8 sequences pass through unchanged.
        if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
    }
    return out;
}

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 character.
static std::string CutWhole(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

bool ParseVersionEntry(std::string_view value, VersionEntry& entry) {
    std::string upper = UpperAnsi(value);
    // Only the first comma counts; the name before it may be empty.
    size_t comma = upper.find(',');
    if (comma == std::string::npos) return false;
    size_t i = comma + 1;
    while (i < upper.size() && SkippedBeforeNumber(static_cast<unsigned char>(upper[i]))) ++i;
    bool negative = false;
    if (i < upper.size() && (upper[i] == '+' || upper[i] == '-')) {
        negative = upper[i] == '-';
        ++i;
    }
    long number = 0;
    while (i < upper.size() && upper[i] >= '0' && upper[i] <= '9') {
        number = number * 10 + (upper[i] - '0');
        // Clamping each step keeps the long from overflowing on long digit runs; a negative number
        // then ends at -0x7FFFFFFF.
        if (number > 0x7FFFFFFF) number = 0x7FFFFFFF;
        ++i;
    }
    if (negative) number = -number;
    // No digits at all also gives 0, so "APP,x" is rejected just like "APP,0".
    if (number == 0) return false;
    // The name comes from the upper-cased copy, so "app, 12" gives name "APP" and version 12.
    entry.name = CutWhole(std::string_view(upper).substr(0, comma), 8);
    entry.version = static_cast<int>(number);
    return true;
}

std::vector<VersionEntry> ReadVersionList(const char* key) {
    std::vector<VersionEntry> list;
    for (size_t i = 0; i < NAME_LIST_MAX; ++i) {
        auto value = reg::GetString(key, std::to_string(i));
        VersionEntry entry;
        // Missing or unparsable values are skipped without ending the scan, so the list may have
        // gaps in its numbering.
        if (value && ParseVersionEntry(*value, entry)) list.push_back(std::move(entry));
    }
    return list;
}

std::vector<std::string> ReadNameList(const char* key) {
    std::vector<std::string> list;
    for (size_t i = 0; i < NAME_LIST_MAX; ++i) {
        auto value = reg::GetString(key, std::to_string(i));
        // Empty values are dropped; the name is cut before upper-casing, which changes no byte
        // count.
        if (value && !value->empty()) list.push_back(UpperAnsi(CutWhole(*value, 8)));
    }
    return list;
}

std::string ProcessBaseName(std::string_view modulePath) {
    // A drive colon also counts as a separator. For example, "C:\dir\app.v2.exe" gives
    // "app.v2.exe", and the first dot then leaves "app".
    size_t slash = modulePath.find_last_of(":\\/");
    std::string_view name = slash == std::string_view::npos ? modulePath : modulePath.substr(slash + 1);
    size_t dot = name.find('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace kelt
