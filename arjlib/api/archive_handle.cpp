/*
 * Turns the open mode into switch text, applies that text and the open's option string to the
 * running call's options, and keeps the pointer to the one open archive in the library state. It
 * also checks a caller's handle and search phase before getters and searches use it. ModeSwitches
 * runs once at the open and its text is stored in the handle. ApplyHandleOptions replays that
 * text, then the option string, on each later search, because the options belong to the running
 * call.
 */
#include "api/archive_handle.h"

#include "engine/command_line.h"
#include "engine/switches.h"
#include "frame/output_text.h"
#include "frame/state.h"
#include "services/settings.h"

namespace kelt {
namespace {

// Bits of the open mode, named after the switch each one generates.
constexpr uint32_t MODE_SETTINGS_ON = 0x00000001;
constexpr uint32_t MODE_SETTINGS_OFF = 0x00000002;
constexpr uint32_t MODE_NO_PUMP = 0x00000004;
constexpr uint32_t MODE_NOT_RECURSIVE = 0x00000100;
constexpr uint32_t MODE_P_MINUS = 0x00000200;
constexpr uint32_t MODE_JF_PLUS = 0x00001000;
constexpr uint32_t MODE_JF_MINUS = 0x00002000;
constexpr uint32_t MODE_HM_MINUS = 0x00400000;
constexpr uint32_t MODE_HM_PLUS = 0x00800000;
constexpr uint32_t MODE_RECOVER = 0x08000000;

// Only words that IsSwitch accepts are applied; any other word is skipped. Both passes of
// ApplyHandleOptions fill the same exclude list and extensions, which the caller then discards.
void ApplySwitchText(const std::string& text, PatternList& exclude, std::vector<std::string>& extensions) {
    CommandOptions& o = Options();
    SwitchContext ctx{o, exclude, extensions, [](std::string_view t) { OutputAppend(t); }, LineEnd()};
    for (const std::string& arg : SplitText(text)) {
        if (IsSwitch(arg, o)) ApplySwitch(arg, ctx);
    }
}

}  // namespace

ArchiveHandle* OpenHandle() { return State().Process.OpenArchive; }
void SetOpenHandle(ArchiveHandle* handle) { State().Process.OpenArchive = handle; }

ArchiveHandle* CheckHandle(const void* handle, PhaseNeed need, int& code) {
    LibraryState& s = State();
    s.ClearErrors();
    // Only the handle the open returned is accepted: a stale or foreign
    // value is treated as "no archive open" instead of being followed.
    if (handle == nullptr || !s.ArchiveOpen || handle != State().Process.OpenArchive) {
        code = ERROR_HARC_ISNOT_OPENED;
        s.SetError(code, SYSERR_INVALID_PARAMETER);
        return nullptr;
    }
    ArchiveHandle* h = State().Process.OpenArchive;
    bool ok = true;
    switch (need) {
        case PhaseNeed::Any: break;
        case PhaseNeed::Started: ok = h->phase != SearchPhase::NotSearched; break;
        case PhaseNeed::Member: ok = h->phase == SearchPhase::Started || h->phase == SearchPhase::Member; break;
    }
    if (!ok) {
        code = ERROR_NOT_SEARCH_MODE;
        s.SetError(code, SYSERR_INVALID_PARAMETER);
        return nullptr;
    }
    // On success the errors stay as ClearErrors left them.
    code = 0;
    return h;
}

uint32_t MapOsType(int hostOs, int archiverVersion) {
    // Host 10 with version 8 gives 19. With version 7 it stays 10, and every other host passes
    // through unchanged.
    if (hostOs == 10 && archiverVersion > 7) return 19;
    return static_cast<uint32_t>(hostOs);
}

std::string ModeSwitches(uint32_t mode, bool regardlessAllPath) {
    std::string s;
    if (mode & MODE_SETTINGS_ON) s += "-+- ";
    if (mode & MODE_SETTINGS_OFF) s += "-++ ";
    if (mode & MODE_NO_PUMP) s += "-htb+ ";
    // Recursion is always written out. Mode 0x101 with regardlessAllPath false gives "-+- -r- -p+
    // ", and mode 0 gives "-r+ ". With regardlessAllPath true, bit 0x100 also gives "-r+ ".
    if (mode & MODE_NOT_RECURSIVE) s += regardlessAllPath ? "-r+ " : "-r- -p+ ";
    else s += "-r+ ";
    if (mode & MODE_P_MINUS) s += "-p- ";
    if (mode & MODE_JF_PLUS) s += "-jf+ ";
    if (mode & MODE_JF_MINUS) s += "-jf- ";
    if (mode & MODE_HM_MINUS) s += "-hm- ";
    if (mode & MODE_HM_PLUS) s += "-hm+ ";
    if (mode & MODE_RECOVER) s += "-jr+ ";
    return s;
}

void ApplyHandleOptions(const ArchiveHandle& handle) {
    Options().MessageBoxes = 1;
    PatternList exclude;
    exclude.kind = ListKind::Exclude;
    std::vector<std::string> extensions;
    ApplySwitchText(handle.switches, exclude, extensions);
    // This runs after the mode's switches and before the option string, so only the option string
    // can change the value set here.
    if (!(handle.mode & MODE_SETTINGS_OFF) && CurrentSettings().MatchLevel == 1) Options().FullPathMatch = 1;
    ApplySwitchText(handle.options, exclude, extensions);
}

}  // namespace kelt
