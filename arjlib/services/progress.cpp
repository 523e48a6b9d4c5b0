/*
 * Drives one progress window kept in ProgressState, which the user-interface service builds from a
 * ProgressRequest. ProgressStart opens it and resets the counters. ProgressArchive,
 * ProgressMember, ProgressCounter and ProgressUpdate fill its fields, and ProgressEnd or
 * ProgressDestroy closes it. The field writers return early when no window is open, so callers
 * need not check ShowProgress themselves. Every redraw ends in ProgressPumpStep, which raises
 * ERROR_USER_CANCEL on Cancel or a break signal. A fatal clean-up registered at the first start
 * destroys the window on that path.
 */
#include "services/progress.h"

#include <memory>

#include "frame/call_frame.h"
#include "frame/fatal.h"
#include "frame/shown_path.h"
#include "frame/state.h"
#include "qor/platform/break_signal.h"
#include "qor/platform/dostime.h"
#include "services/path_forms.h"
#include "services/text_format.h"

namespace kelt {

namespace ui = qor::platform;

namespace {

// Characters a value control holds before its text is shortened.
constexpr size_t kValueFieldChars = 40;

// Field labels, title and cancel text of one language; ProgressWindowRequest picks a set on each
// call.
struct LayoutTexts {
    const char* title;
    const char* archive;
    const char* member;
    const char* destination;
    const char* size;
    const char* cancel;
};
const LayoutTexts kEnglishLayout = {"Extracting...", "Archives     :", "Stored file  :", "Restore dir. :",
                                    "Size         :", "&Cancel"};
const LayoutTexts kJapaneseLayout = {"解凍状況", "書庫ファイル：", "格納ファイル：", "解凍先　　　：",
                                     "書込サイズ　：", "取消(&C)"};

}  // namespace

// Per-process state of the single window, reached through P().
struct ProgressState {
    std::unique_ptr<ui::ProgressWindow> window;
    bool easy = false;
    ui::HWND owner = 0;
    // Last bar value drawn, 0 to 1000.
    int permille = 0;
    // Tick of the last redraw; ProgressUpdate measures the interval from it.
    uint32_t lastRedraw = 0;
    // archiveTotal and finished feed the bar only when TotalBar is on.
    uint64_t archiveTotal = 0;
    uint64_t finished = 0;
    int redraws = 0;
    bool cleanupRegistered = false;
    // When empty, Now falls back to GetTickCount.
    std::function<uint32_t()> clock;
};

namespace {

ProgressState& P() { return PartOf(State().Process.Progress); }

uint32_t Now() {
    ProgressState& p = P();
    return p.clock ? p.clock() : ui::GetTickCount();
}

// Does nothing when no window is open. In the easy layout, only the member field has a control.
void SetField(int id, const std::string& value) {
    ProgressState& p = P();
    if (!p.window) return;
    // The easy window shows the member only.
    if (p.easy && id != IDC_PROGRESS_MEMBER) return;
    p.window->setField(id, value);
}

// The bytes field shows the member's own count, even when the bar shows the whole archive. The
// pump step at the end may not return if the user cancelled.
void Redraw(uint64_t memberDone, int permille) {
    ProgressState& p = P();
    SetField(IDC_PROGRESS_BYTES, FormatLocaleNumber(memberDone, State().ThousandSeparator));
    p.window->setPermille(permille);
    p.permille = permille;
    ++p.redraws;
    ProgressPumpStep();
}

}  // namespace

ui::ProgressRequest ProgressWindowRequest(bool easy, ui::HWND owner) {
    const LayoutTexts& t = State().CurrentLanguage == Language::Japanese ? kJapaneseLayout : kEnglishLayout;
    ui::ProgressRequest r;
    r.owner = owner;
    r.title = t.title;
    r.cancelText = t.cancel;
    if (easy) {
        r.fields.push_back({IDC_PROGRESS_MEMBER, t.member, ""});
    } else {
        r.fields.push_back({IDC_PROGRESS_ARCHIVE, t.archive, ""});
        r.fields.push_back({IDC_PROGRESS_MEMBER, t.member, ""});
        r.fields.push_back({IDC_PROGRESS_DESTINATION, t.destination, ""});
        r.fields.push_back({IDC_PROGRESS_BYTES, t.size, ""});
        r.fields.push_back({IDC_PROGRESS_COUNTER, "", ""});
    }
    return r;
}

void SetProgressClock(std::function<uint32_t()> clock) { P().clock = std::move(clock); }

bool ProgressStart(ui::HWND owner) {
    ProgressState& p = P();
    // Any earlier window is closed first, so a second start never leaves two windows open.
    ProgressDestroy();
    if (!Options().ShowProgress) return false;
    // The clean-up is registered once per process state, however many commands start.
    if (!p.cleanupRegistered) {
        RegisterFatalCleanup(CleanupStage::ProgressWindow, "ProgressWindow", [] { ProgressDestroy(); });
        p.cleanupRegistered = true;
    }
    p.easy = Options().EasyDialog != 0;
    p.owner = owner;
    p.permille = 0;
    p.redraws = 0;
    p.archiveTotal = 0;
    p.finished = 0;
    p.window = ui::Ui().progress(ProgressWindowRequest(p.easy, owner));
    // The service may decline to build a window; the state then stays closed and the other calls
    // do nothing.
    if (!p.window) return false;
    // Timing starts here, so the first interval is measured from the opening.
    p.lastRedraw = Now();
    return true;
}

bool ProgressShown() { return P().window != nullptr; }

void ProgressArchive(const std::string& archivePath) {
    ProgressState& p = P();
    if (!p.window) return;
    SetField(IDC_PROGRESS_ARCHIVE, PathEllipsis(ShownPath(archivePath), kValueFieldChars));
    // Only the drawn value and the finished sum restart; archiveTotal keeps its last value until
    // it is set again.
    p.permille = 0;
    p.finished = 0;
}

void ProgressMember(const std::string& memberPath, const std::string& destination) {
    ProgressState& p = P();
    if (!p.window) return;
    // done is 0, so this always redraws. Without TotalBar the bar shows 0; with it, the bar shows
    // finished against archiveTotal.
    ProgressUpdate(0, 0);
    SetField(IDC_PROGRESS_MEMBER, PathEllipsis(FileNamePart(memberPath), kValueFieldChars));
    SetField(IDC_PROGRESS_DESTINATION, PathEllipsis(ShownPath(destination), kValueFieldChars));
}

void ProgressCounter(uint64_t done, uint64_t total) {
    if (!P().window) return;
    const std::string& sep = State().ThousandSeparator;
    std::string text = Options().TotalBar ? "[" + FormatLocaleNumber(done, sep) + "/" + FormatLocaleNumber(total, sep) + "]"
                                          : "[" + FormatLocaleNumber(done, sep) + "/-]";
    SetField(IDC_PROGRESS_COUNTER, text);
}

void ProgressSetArchiveTotal(uint64_t total) { P().archiveTotal = total; }

void ProgressMemberFinished(uint64_t memberSize) { P().finished += memberSize; }

// With the interval at 50 and lastRedraw at 1000, an update of 300 of 1000 at tick 1040 is
// skipped. The same update at tick 1051 redraws at 300 permille.
void ProgressUpdate(uint64_t total, uint64_t done) {
    ProgressState& p = P();
    if (!p.window) return;
    const uint32_t now = Now();
    bool redraw = false;
    // Unsigned subtraction still yields the elapsed milliseconds when the tick count wraps past
    // zero.
    if (now - p.lastRedraw > kProgressRedrawInterval) redraw = true;
    else redraw = done == 0 || done == total;
    if (!redraw) return;
    p.lastRedraw = now;
    uint64_t barTotal = total, barDone = done;
    if (Options().TotalBar) {
        barTotal = p.archiveTotal;
        barDone = p.finished + done;
    }
    int permille = 0;
    // A zero total leaves the bar at 0 rather than dividing by zero.
    if (barTotal > 0) {
        if (barDone >= barTotal) permille = 1000;
        else permille = static_cast<int>(barDone > UINT64_MAX / 1000 ? barDone / (barTotal / 1000) : barDone * 1000 / barTotal);
    }
    Redraw(done, permille);
}

void ProgressPumpStep() {
    bool cancelled = false;
    // With NoMessagePump on, neither the pump nor the Cancel button is checked. Only the break
    // signal can stop the command then.
    if (!Options().NoMessagePump) {
        PumpStep();
        ProgressState& p = P();
        cancelled = p.window && p.window->cancelled();
    }
    // Ctrl-C in a console host stops the command as Cancel does.
    if (cancelled || ui::BreakSignaled()) {
        // The system error is recorded before Fatal so that the error report can read it.
        State().LastSystemError = SYSERR_CANCELLED;
        Fatal(ERROR_USER_CANCEL, "PrtBarDlgProc");
    }
}

void ProgressEnd() {
    ProgressState& p = P();
    if (!p.window) return;
    // The owner is re-enabled only if it is still a window.
    if (p.owner && ui::IsWindow(p.owner)) ui::EnableWindow(p.owner, true);
    if (!Options().NoMessagePump) PumpStep();
    ProgressDestroy();
}

// Only the window and owner are cleared. ProgressLastPermille and ProgressRedrawCount still report
// the last command afterwards.
void ProgressDestroy() {
    ProgressState& p = P();
    if (p.window) {
        p.window->close();
        p.window.reset();
    }
    p.owner = 0;
}

int ProgressLastPermille() { return P().permille; }
int ProgressRedrawCount() { return P().redraws; }

}  // namespace kelt
