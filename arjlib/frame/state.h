#pragma once
// The library-wide state: one set of fields for the whole process, no
// per-thread or per-caller state. The one-operation-at-a-time rule is kept
// with plain flags (see call_frame.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

// What the library keeps besides the fields of LibraryState, by layer. A
// piece whose type belongs to its own module (or to a higher layer) is
// declared here and made by its module at first use (PartOf), so that every
// piece of state the library keeps is listed in this file.
struct AllocationTracker;  // frame/alloc.cpp
struct HookList;           // frame/call_frame.cpp
struct CleanupList;        // frame/fatal.cpp
struct NotifyRun;          // frame/notify.cpp
class OutputText;          // frame/output_text.h
class SettingsSource;      // frame/settings_source.h
struct FileContext;        // services/file_layer.cpp
struct AnswerState;        // services/questions.h
struct ProgressState;      // services/progress.cpp
struct StoredSettings;     // services/settings.h
struct DialogFont;         // services/dialog_font.h
struct CommandContext;     // engine/command_context.h
struct Questions;          // engine/questions.h
struct ArchiveHandle;      // api/archive_handle.h

template <class T>
using StatePart = std::shared_ptr<T>;

// The piece, made with its defaults when it is missing.
template <class T>
T& PartOf(StatePart<T>& part) {
    if (!part) part = std::make_shared<T>();
    return *part;
}

// What one command leaves behind. ResetCommandState(), at the start of
// every command, replaces all of it.
struct CommandState {
    StatePart<CommandContext> Context;  // archives, selection, counters and open output of the command
    FileContext* LogFile = nullptr;     // the -hy log file while the command writes it
};

// What one call leaves behind: the answers of the library's questions
// ("all" answers, cancel); emptied on entering every call.
struct CallState {
    StatePart<AnswerState> Answers;
};

// Process-wide: set up once or changed by a setter, outliving every command.
struct ProcessState {
    // frame
    AllocationTracker* Tracker = nullptr;  // tracked blocks; deleted by the unload step, not at exit
    StatePart<HookList> CallHooks;         // enter and leave hooks of every call
    StatePart<CleanupList> FatalCleanups;  // actions run when a call ends in a fatal error
    bool HandlingFatal = false;            // a fatal error is being handled
    StatePart<SettingsSource> Settings;    // where the settings come from (the registry unless installed)
    bool LanguageLoaded = false;           // the language's texts are loaded
    StatePart<NotifyRun> Notify;           // the owner notification record of the running call
    bool NotifyCleanupsRegistered = false;
    StatePart<OutputText> Output;          // the output text of the running call
    std::function<bool(std::string_view text, bool wide)> OutputLog;  // copy of the output to a log
    void (*OutputSink)(const char* text, uint32_t length, void* param) = nullptr;  // output while it grows
    void* OutputSinkParam = nullptr;
    // services
    bool ServicesInstalled = false;
    FileContext* OpenFiles = nullptr;      // list of the file layer's open files (kept open across calls)
    bool UseMappedFiles = true;            // the file layer reads through mappings
    bool FlushBuffers = false;             // and flushes written files to the disk
    bool FileHookRegistered = false;
    StatePart<ProgressState> Progress;     // the progress window and its counters
    StatePart<StoredSettings> Stored;      // the stored settings as last read
    StatePart<DialogFont> Font;            // the dialogs' font, once chosen
    // engine
    StatePart<Questions> Asked;            // how extraction asks (the dialogs, or a test's answers)
    bool OutputCleanupRegistered = false;  // a fatal error closes and deletes the partial output file
    // api
    ArchiveHandle* OpenArchive = nullptr;  // the handle of the open archive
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
    int CheckMode = 0;  // mode of the archive check (command W), set before its command runs

    CommandState Command;
    CallState Call;
    ProcessState Process;

    // Clears LastError and LastSystemError.
    void ClearErrors() { LastError = 0; LastSystemError = 0; }
    // Stores an error code with its system error number.
    void SetError(uint32_t code, uint32_t systemError) { LastError = code; LastSystemError = systemError; }
};

LibraryState& State();

// Forgets what the last command left behind (CommandState).
inline void ResetCommandState() { State().Command = CommandState{}; }

// Shortcut to the current command's options.
inline CommandOptions& Options() { return State().Options; }

// Line end of output lines in the current mode.
inline const char* LineEnd() { return State().OldLogMode ? "\n" : "\r\n"; }

}  // namespace kelt
