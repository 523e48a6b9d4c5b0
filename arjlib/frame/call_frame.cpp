/*
 * Runs the frame that each exported call works inside: the busy tests, the enter and leave hooks,
 * the CallFrame lifecycle, the error report, and the pump and pause helpers. The constructor may
 * raise CallLevel. enter() allocates the output text, resets the options, applies the stored
 * settings, marks InCall, records the call window and runs the enter hooks. leave() runs the leave
 * hooks in reverse and undoes what enter() set. The destructor calls leave() if enter() succeeded,
 * then sweeps the raised level unless keepLevel() was called. The hook list sits in the process
 * part of the shared state, so it outlives single calls.
 */
#include "frame/call_frame.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/alloc.h"
#include "frame/errors.h"
#include "frame/output_text.h"
#include "frame/shown_path.h"
#include "qor/platform/dostime.h"
#include "qor/platform/process.h"
#include "qor/platform/ui.h"
#include "qor/platform/window.h"

namespace kelt {

// One registered hook: `id` is what the Register functions return and what UnregisterFrameHook
// matches, and `enter` chooses between the enter step and the leave step.
struct Hook {
    int id;
    bool enter;
    std::function<void()> fn;
};

struct HookList {
    std::vector<Hook> hooks;
    // Starts at 1 and only grows, so an id is never handed out twice and 0 is never a valid id.
    int nextId = 1;
};

namespace {

HookList& Hooks() { return PartOf(State().Process.CallHooks); }

const char* ErrorCaption(Language language) {
    return language == Language::Japanese ? "KELT32 エラー報告" : "KELT32 Error report";
}

// True when the host program's base name is exactly "GV" or equals an entry of the settings'
// old-log list; the comparison is plain string equality.
bool IsOldLogProcess() {
    std::string name = ProcessBaseName(qor::platform::ProgramPath());
    if (name == "GV") return true;
    const auto& list = Settings().oldLogList();
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

bool RunningInCall() {
    // With the causeLoop setting on, pending messages are dispatched before InCall is read.
    if (Settings().causeLoop()) qor::platform::PumpMessages();
    return State().InCall;
}

bool Running() {
    // RunningInCall is always called first, so the pump also runs when ArchiveOpen alone would
    // decide the answer.
    bool inCall = RunningInCall();
    return inCall || State().ArchiveOpen;
}

bool RefuseWhileRunning() {
    // Errors are cleared before the test, so a refused call also leaves LastError and
    // LastSystemError cleared.
    State().ClearErrors();
    return Running();
}

bool RefuseWhileInCall() {
    State().ClearErrors();
    return RunningInCall();
}

int RegisterEnterHook(std::function<void()> hook) {
    HookList& list = Hooks();
    // The hook takes the current nextId, which is then returned and incremented; for example, the
    // first registration gets 1 and leaves nextId at 2.
    list.hooks.push_back({list.nextId, true, std::move(hook)});
    return list.nextId++;
}

int RegisterLeaveHook(std::function<void()> hook) {
    HookList& list = Hooks();
    list.hooks.push_back({list.nextId, false, std::move(hook)});
    return list.nextId++;
}

void UnregisterFrameHook(int id) {
    auto& hooks = Hooks().hooks;
    // Removes every hook with this id; an unknown id changes nothing.
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; }), hooks.end());
}

CallFrame::CallFrame(bool wide, bool raiseLevel) : wide_(wide), raised_(raiseLevel) {
    State().WideCall = wide;
    // When the level is not raised, level_ is the current level; the destructor sweeps it only if
    // raised_ is set.
    level_ = raised_ ? RaiseCallLevel() : State().CallLevel;
}

CallFrame::~CallFrame() {
    if (entered_) leave();
    if (raised_ && !keep_) {
        LibraryState& s = State();
        SweepLevel(level_);
        // Drops the level to one below this frame's level only if it has not already fallen below
        // that; for example, level_ 3 with CallLevel 3 gives 2. The next line clamps the result at
        // 0.
        if (s.CallLevel >= level_) s.CallLevel = level_ - 1;
        if (s.CallLevel < 0) s.CallLevel = 0;
    }
}

int CallFrame::enter(HWND window) {
    LibraryState& s = State();
    s.ClearErrors();
    if (!Output().allocate()) {
        s.SetError(ERROR_MORE_HEAP_MEMORY, SYSERR_NOT_ENOUGH_MEMORY);
        ReportError(ERROR_MORE_HEAP_MEMORY, "Init", nullptr);
        // Set again after the report so that LastError and LastSystemError hold this code whatever
        // the report changed.
        s.SetError(ERROR_MORE_HEAP_MEMORY, SYSERR_NOT_ENOUGH_MEMORY);
        return ERROR_MORE_HEAP_MEMORY;
    }
    s.TempDir = qor::platform::GetTempPath();
    // Order matters: the defaults come first, then the stored settings, then the priority and
    // pause from the interface's request, which override the settings.
    s.Options.Reset();
    Settings().applyToOptions(s.Options);
    s.Options.Priority.priority = s.PriorityRequest;
    s.Options.Priority.pause = s.SleepUnit;
    s.OldLogMode = IsOldLogProcess();
    s.InCall = true;
    s.WideCall = wide_;
    s.CallWindow = window;
    s.DialogParent = window;
    qor::platform::NumberFormat format = qor::platform::GetUserNumberFormat();
    // Empty separators from the platform fall back to "." and ",".
    s.DecimalSeparator = format.decimal.empty() ? "." : format.decimal;
    s.ThousandSeparator = format.thousand.empty() ? "," : format.thousand;
    // Saved so leave() can restore it; PumpStep and ProgressPause read ActiveSleepUnit during the
    // call.
    savedSleepUnit_ = s.ActiveSleepUnit;
    s.ActiveSleepUnit = s.SleepUnit;
    entered_ = true;
    // The loop runs over a copy, so a hook may register or unregister hooks safely; exceptions
    // from enter hooks are not caught here.
    for (const Hook& h : std::vector<Hook>(Hooks().hooks))
        if (h.enter && h.fn) h.fn();
    return 0;
}

void CallFrame::leave() {
    if (!entered_) return;
    // Cleared first, so a second leave(), such as the destructor's after an explicit call, does
    // nothing.
    entered_ = false;
    std::vector<Hook> hooks = Hooks().hooks;
    // Exceptions from leave hooks are swallowed, so one failing hook neither stops the others nor
    // escapes the destructor.
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        if (it->enter || !it->fn) continue;
        try {
            it->fn();
        } catch (...) {
        }
    }
    LibraryState& s = State();
    s.ActiveSleepUnit = savedSleepUnit_;
    s.InCall = false;
    Output().release();
    s.DialogParent = 0;
    s.CallWindow = 0;
    s.WideCall = false;
}

void ReportErrorEx(int code, const char* operation, const char* file, bool messageBox) {
    // Success and any code below 0x8005 report nothing.
    if (code < ERROR_FIRST) return;
    LibraryState& s = State();
    const char* op = operation ? operation : "";
    const char* text = ErrorText(code);
    bool sys = SystemErrorFlag(code);
    char number[32];
    // Decimal text of LastSystemError, shown only when the code's system-error flag is set. For
    // example, code 0x801D with system error 8 gives the caption "KELT32 Error report (on Init)",
    // because that code's flag is off.
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(s.LastSystemError));

    if (messageBox && s.Options.MessageBoxes) {
        qor::platform::MessageBoxRequest box;
        box.caption = std::string(ErrorCaption(s.CurrentLanguage)) + " (on " + op;
        if (sys) box.caption += std::string(" : ") + number;
        box.caption += ")";
        box.text = file ? std::string(text) + " : '" + ShownPath(file) + "'" : std::string(text);
        box.flags = qor::platform::MB_ICONSTOP | qor::platform::MB_TASKMODAL;
        qor::platform::Ui().messageBox(box);
    }

    OutputText& out = Output();
    // The Check command, or output with no destination, produces neither a line nor a flush.
    if (s.Options.Command == CommandKind::Check || !out.hasDestination()) return;
    // The text line needs an output that takes text and ToBuffer off; the flush below happens
    // either way.
    if (out.takesText() && !s.Options.ToBuffer) {
        std::string line = LineEnd();
        line += text;
        line += " (on ";
        line += op;
        if (sys) line += std::string(" : ") + number;
        line += ")";
        if (file) line += " : '" + ShownPath(file) + "'";
        line += LineEnd();
        out.append(line);
    }
    out.flush();
}

void ReportError(int code, const char* operation, const char* file) { ReportErrorEx(code, operation, file, true); }

int ReportBusy(const char* operation) {
    LibraryState& s = State();
    // As in enter(), the codes are set both before and after the report so they survive it.
    s.SetError(ERROR_ALREADY_RUNNING, SYSERR_BUSY);
    ReportError(ERROR_ALREADY_RUNNING, operation, nullptr);
    s.SetError(ERROR_ALREADY_RUNNING, SYSERR_BUSY);
    return ERROR_ALREADY_RUNNING;
}

void PumpStep() {
    LibraryState& s = State();
    if (s.Options.NoMessagePump) return;
    qor::platform::PumpMessages();
    // Sleeps one eighth of the unit, truncated: a unit of 16 sleeps 2 ms. In background mode a
    // unit of 8 sleeps 1 ms, and units below 8 sleep 0 ms.
    if (s.BackgroundMode || s.ActiveSleepUnit >= 9)
        qor::platform::Sleep(s.ActiveSleepUnit / 8);
}

void ProgressPause() {
    LibraryState& s = State();
    // For integers, "> 8" is the same threshold as PumpStep's ">= 9", but here the whole unit is
    // slept.
    if (s.BackgroundMode || s.ActiveSleepUnit > 8)
        qor::platform::Sleep(s.ActiveSleepUnit);
}

}  // namespace kelt
