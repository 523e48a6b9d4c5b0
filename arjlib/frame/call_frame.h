#pragma once
// The per-call frame that every export runs in:
//
//   if (RefuseWhileRunning()) return 0;        // the refusal rule
//   CallFrame frame;                           // raises CallLevel
//   if (int rc = frame.enter(window)) return rc;  // per-call enter step
//   int rc = frame.run([&] { ...; return 0; });  // the unwinding point
//   return rc;                                 // ~CallFrame: leave step, sweep
//
// run() catches a FatalError (and std::bad_alloc) raised anywhere below,
// handles it (report, clean-up) and returns its code, so no exception ever
// reaches the C boundary.
#include <functional>
#include <new>
#include <utility>

#include "frame/fatal.h"
#include "frame/settings_source.h"
#include "frame/state.h"

namespace kelt {

// KeltGetRunning: when the stored CauseLoop is 1, dispatches the pending
// messages first; true while InCall or ArchiveOpen.
bool Running();
// The first half of Running(): the pump (with CauseLoop) and InCall.
bool RunningInCall();

// The refusal rule: clear LastError and LastSystemError, then tell whether
// the function must refuse (change nothing, return 0 or its refusal value).
bool RefuseWhileRunning();  // busy test: Running()
bool RefuseWhileInCall();   // busy test: RunningInCall()

// Hooks that upper layers add to the enter and leave steps (run in
// registration order; the leave hooks in reverse). The enter hooks run after
// the options were reset and the stored settings applied.
int RegisterEnterHook(std::function<void()> hook);
int RegisterLeaveHook(std::function<void()> hook);
void UnregisterFrameHook(int id);

class CallFrame {
public:
    // wide: the call came through a W entry point.
    // raiseLevel: raise CallLevel now; the destructor sweeps it and lowers it
    // again unless keepLevel() was called.
    explicit CallFrame(bool wide = false, bool raiseLevel = true);
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    // The per-call enter step. Returns 0, or 0x801D (system error 8) when the
    // output text cannot be allocated (reported naming "Init").
    int enter(HWND window = 0);
    // The per-call leave step (also run by the destructor after enter()).
    void leave();
    bool entered() const { return entered_; }

    // Keeps the raised call level past this call (a successful archive open,
    // an enumeration callback); whoever ends it calls LowerCallLevel().
    void keepLevel() { keep_ = true; }
    int level() const { return level_; }

    // The unwinding point: runs `body` and returns its result, or the code
    // of a fatal error that unwound to here.
    template <class F>
    int run(F&& body) {
        try {
            return std::forward<F>(body)();
        } catch (const FatalError& error) {
            return HandleFatal(error);
        } catch (const std::bad_alloc&) {
            State().LastSystemError = SYSERR_NOT_ENOUGH_MEMORY;
            return HandleFatal(FatalError(ERROR_MORE_HEAP_MEMORY, "e_malloc", "", false));
        }
    }

private:
    bool wide_;
    bool raised_;
    bool keep_ = false;
    bool entered_ = false;
    int level_ = 0;
    int32_t savedSleepUnit_ = SLEEP_UNIT_DEFAULT;
};

// The error report: a task-modal message box (when MessageBoxes is on) and
// a line in the output text, for codes 0x8005 and up. `file` may be null.
void ReportError(int code, const char* operation, const char* file);
// As ReportError; `messageBox` false leaves out the message box.
void ReportErrorEx(int code, const char* operation, const char* file, bool messageBox);
// The same for a refusal outside any call ("Init2"): sets LastError 0x801F
// and LastSystemError 170 too, and returns 0x801F.
int ReportBusy(const char* operation);

// Message pump step of long work: dispatches pending messages (unless
// NoMessagePump) and pauses in background mode or at low priorities.
void PumpStep();
// The decoders' pause after each progress report.
void ProgressPause();

}  // namespace kelt
