/*
 * Sets up and clears the library-wide state on process attach and detach, and implements the state
 * exports for language, version, priority, code page and function queries. LibraryLoad must run
 * before the others: it writes every field they read, loads the stored settings that VersionFor
 * searches, and registers the notification message. The setters first pass the refusal checks of
 * the call frame and then write State() directly.
 */
#include "frame/library.h"

#include "frame/alloc.h"
#include "frame/call_frame.h"
#include "frame/settings_source.h"
#include "frame/state.h"
#include "qor/platform/codepage.h"
#include "qor/platform/process.h"
#include "qor/platform/window.h"

namespace kelt {
namespace {

constexpr uint16_t LANG_JAPANESE_ID = 1041;
constexpr uint16_t LANG_ENGLISH_ID = 1033;
constexpr unsigned PRIMARY_LANG_JAPANESE = 0x11;

Language DefaultLanguage() {
    unsigned id = qor::platform::GetUserDefaultLangID();
    // The low 10 bits of a language identifier are its primary language: 1041 is 0x411, which
    // masks to 0x11 and gives Japanese, while 1033 (0x409) masks to 0x09 and gives English.
    return (id & 0x3FF) == PRIMARY_LANG_JAPANESE ? Language::Japanese : Language::English;
}

// Numbers 0..104 of the common archiver API's function numbering that this
// library answers with 1.
constexpr struct {
    // Inclusive ranges: 45 lies in {40, 53} and answers 1, while 10 falls between {0, 8} and {16,
    // 19} and answers 0.
    int first, last;
} kSupportedFunctions[] = {{0, 8}, {16, 19}, {23, 26}, {31, 34}, {40, 53}, {57, 72}, {80, 104}};
constexpr int FUNCTION_NUMBER_MAX = 104;

}  // namespace

bool LibraryLoad() {
    LibraryState& s = State();
    s.CallLevel = 0;
    s.InCall = false;
    s.ArchiveOpen = false;
    s.ClearErrors();
    s.OsClass = 3;
    s.OsNewer = true;
    s.OsExactly98 = false;
    s.CurrentLanguage = DefaultLanguage();
    State().Process.LanguageLoaded = true;
    s.OwnerWindow = 0;
    s.OwnerCallback = nullptr;
    s.DialogParent = 0;
    s.CallWindow = 0;
    s.PriorityRequest = PRIORITY_NONE;
    s.SleepUnit = SLEEP_UNIT_DEFAULT;
    s.ActiveSleepUnit = SLEEP_UNIT_DEFAULT;
    s.BackgroundMode = false;
    s.CursorMode = true;
    s.CursorInterval = 80;
    s.NotifyKind = NOTIFY_KIND_EX;
    s.EnumCallback = nullptr;
    s.EnumRecord = nullptr;
    s.EnumKind = ENUM_KIND;
    s.EnumActive = false;
    s.EnumLevel = 0;
    s.CodePage = 0;
    s.WideCall = false;
    s.Options.Reset();
    // Supplies the version list and the Kelt32Version that VersionFor reads.
    Settings().load();
    s.NotifyMessage = qor::platform::RegisterWindowMessage("wm_arcextract");
    s.Loaded = true;
    return true;
}

void LibraryUnload() {
    FreeAll();
    State().Process.LanguageLoaded = false;
    State().Loaded = false;
}

int SetLanguageSpecified(uint16_t languageId) {
    if (RefuseWhileInCall()) return 0;
    Language wanted;
    if (languageId == LANG_JAPANESE_ID)
        wanted = Language::Japanese;
    else if (languageId == LANG_ENGLISH_ID)
        wanted = Language::English;
    else
        wanted = DefaultLanguage();
    LibraryState& s = State();
    // Both paths answer 1. An unrecognised identifier is not an error; it takes the user's
    // default.
    if (s.Process.LanguageLoaded && s.CurrentLanguage == wanted) return 1;
    s.CurrentLanguage = wanted;
    s.Process.LanguageLoaded = true;
    return 1;
}

int VersionFor(const char* processName) {
    // A null name is matched as the empty string, and the first entry whose name is equal, case
    // included, wins.
    std::string name = processName ? processName : "";
    for (const VersionEntry& entry : Settings().versionList())
        if (entry.name == name) return entry.version;
    return Settings().kelt32Version();
}

int VersionForProcess() { return VersionFor(ProcessBaseName(qor::platform::ProgramPath()).c_str()); }

int SetPriority(int priority) {
    if (RefuseWhileInCall()) return 0;
    LibraryState& s = State();
    int32_t sleep = SLEEP_UNIT_DEFAULT;
    bool known = true;
    // Priorities 1 and 2 share the sleep unit 4. Any other value, such as 5, still returns 1 but
    // records PRIORITY_NONE with the default sleep unit.
    switch (priority) {
        case -15: sleep = 24; break;
        case -2: sleep = 16; break;
        case -1: sleep = 14; break;
        case 0: sleep = 8; break;
        case 1:
        case 2: sleep = 4; break;
        default: known = false; break;
    }
    s.PriorityRequest = known ? priority : PRIORITY_NONE;
    s.SleepUnit = sleep;
    return 1;
}

int SetCodePage(uint32_t codePage) {
    if (RefuseWhileRunning()) return 0;
    LibraryState& s = State();
    if (codePage > 0xFFFF) {
        // Not a code page number at all: nothing is stored, and the caller
        // is told so.
        s.CodePage = 0;
        return 0;
    }
    // An unaccepted page leaves the earlier value in place, so the comparison below fails for it.
    if (codePage != 0 && qor::platform::IsValidCodePage(codePage)) s.CodePage = codePage;
    // Returns 1 only when the stored page now equals the request; every other outcome stores 0 and
    // returns 0.
    if (s.CodePage == codePage) return 1;
    s.CodePage = 0;
    return 0;
}

uint32_t GetCodePage() {
    // All ones on refusal, so the caller can tell a refusal from 0, the value stored when no page
    // is set.
    if (RefuseWhileRunning()) return 0xFFFFFFFFu;
    return State().CodePage;
}

int QueryFunction(int number) {
    if (number < 0 || number > FUNCTION_NUMBER_MAX) return 0;
    for (const auto& range : kSupportedFunctions)
        if (number >= range.first && number <= range.last) return 1;
    return 0;
}

}  // namespace kelt
