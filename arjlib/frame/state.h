#pragma once
// The library-wide state: one set of fields for the whole process, no
// per-thread or per-caller state. The one-operation-at-a-time rule is kept
// with plain flags (see call_frame.h).
#include <cstdint>
#include <string>
#include <vector>

#include "Kelt32J.h"
#include "frame/command_options.h"
#include "frame/errors.h"
#include "qor/platform/window.h"

namespace kelt {

using HWND = qor::platform::HWND;

// Owner callback: (owner window, message number, notification code, record);
// nonzero goes on, zero cancels.
using OwnerCallbackProc = int (*)(HWND window, uint32_t message, uint32_t code, void* record);
// Member-enumeration callback: nonzero processes the member, zero skips it.
using EnumMembersProc = int (*)(void* record);

// Size codes of the owner notification record (the public header's).
constexpr uint32_t NOTIFY_KIND_EX = KELT_NOTIFY_KIND_EX;
constexpr uint32_t NOTIFY_KIND_EX_W = KELT_NOTIFY_KIND_EX_W;
constexpr uint32_t NOTIFY_KIND_64 = KELT_NOTIFY_KIND_64;
constexpr uint32_t NOTIFY_KIND_64L = KELT_NOTIFY_KIND_64L;
// Size codes of the member-enumeration record.
constexpr uint32_t ENUM_KIND = KELT_ENUM_KIND;
constexpr uint32_t ENUM_KIND_64 = KELT_ENUM_KIND_64;
constexpr uint32_t ENUM_KIND_W = KELT_ENUM_KIND_W;
constexpr uint32_t ENUM_KIND_64W = KELT_ENUM_KIND_64W;

constexpr int32_t PRIORITY_NONE = -100;
constexpr int32_t SLEEP_UNIT_DEFAULT = 8;

// One entry of the version list: a process name (upper case, at most 8
// bytes) and the version it is told.
struct VersionEntry {
    std::string name;
    int version = 0;
};

struct LibraryState {
    uint32_t LastError = 0;
    uint32_t LastSystemError = 0;
    bool InCall = false;
    bool ArchiveOpen = false;
    int CallLevel = 0;

    HWND OwnerWindow = 0;
    OwnerCallbackProc OwnerCallback = nullptr;
    uint32_t NotifyKind = NOTIFY_KIND_EX;
    uint32_t NotifyMessage = 0;  // registered "wm_arcextract"

    EnumMembersProc EnumCallback = nullptr;
    void* EnumRecord = nullptr;  // tracked block of EnumKind bytes
    uint32_t EnumKind = ENUM_KIND;
    bool EnumActive = false;
    int EnumLevel = 0;           // call level raised when the callback was set

    bool BackgroundMode = false;
    bool CursorMode = true;
    uint16_t CursorInterval = 80;
    int32_t PriorityRequest = PRIORITY_NONE;
    int32_t SleepUnit = SLEEP_UNIT_DEFAULT;
    int32_t ActiveSleepUnit = SLEEP_UNIT_DEFAULT;  // pause value of the running call
    uint32_t CodePage = 0;
    Language CurrentLanguage = Language::English;
    bool WideCall = false;

    HWND CallWindow = 0;    // the window passed with the running call
    HWND DialogParent = 0;  // parent of the library's dialogs during a call

    bool OldLogMode = false;  // lines of error reports end in "\n" instead of "\r\n"
    std::string TempDir;      // temporary folder of the call, with a trailing separator
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";

    // System class: 0 Win32s, 1 Windows 9x, 2 NT before 4.0, 3 NT 4.0 or
    // later, with its refinements. This system counts as the newest class.
    int OsClass = 3;
    bool OsNewer = true;      // Windows 98 or later / 2000 or later
    bool OsExactly98 = false;

    bool Loaded = false;

    CommandOptions Options;

    // Clears LastError and LastSystemError.
    void ClearErrors() { LastError = 0; LastSystemError = 0; }
    // Stores an error code with its system error number.
    void SetError(uint32_t code, uint32_t systemError) { LastError = code; LastSystemError = systemError; }
};

LibraryState& State();

// Shortcut to the current command's options.
inline CommandOptions& Options() { return State().Options; }

// Line end of output lines in the current mode.
inline const char* LineEnd() { return State().OldLogMode ? "\n" : "\r\n"; }

}  // namespace kelt
