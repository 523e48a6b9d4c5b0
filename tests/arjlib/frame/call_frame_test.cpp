/*
 * Exercises CallFrame, the enter, run and leave bracket around each exported command. Enter resets
 * the options, applies the settings, stores the dialog parent and runs the enter hooks. Run
 * executes the body under an unwinding point, so Fatal makes it return the error code. Leaving
 * frees the call level's blocks, runs the leave hooks and puts the library back to idle. Further
 * tests check how an error report is split between a message box and the output text by language,
 * command and code range. They also cover the stage order of registered clean-ups, nested fatals
 * and the busy checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arjlib/frame/testutil/frame_env.h"
#include "frame/alloc.h"
#include "frame/call_frame.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "frame/output_text.h"
#include "frame/state.h"
#include "qor/platform/window.h"

namespace kelt {
namespace {

// An owner callback that asks to continue; the unwind test checks that it survives while the owner
// window is cleared.
int KeepGoing(HWND, uint32_t, uint32_t, void*) { return 1; }

// A settings source whose values the test chooses.
class FixedSettings : public SettingsSource {
public:
    // loop is read by causeLoop in the message-pump test; pathLevel reaches Options.PathCheckLevel
    // through applyToOptions, which enter calls after resetting the options.
    bool loop = false;
    int32_t pathLevel = 3;
    void load() override {}
    bool causeLoop() const override { return loop; }
    int kelt32Version() const override { return 104; }
    const std::vector<VersionEntry>& versionList() const override { return versions_; }
    const std::vector<std::string>& oldLogList() const override { return oldLog_; }
    void applyToOptions(CommandOptions& options) override { options.PathCheckLevel = pathLevel; }

private:
    std::vector<VersionEntry> versions_;
    std::vector<std::string> oldLog_;
};

using CallFrameTest = testutil::FrameTest;

// A clean-up action registered for the length of one test.
struct CleanupGuard {
    // The id returned by registration; the destructor unregisters the action, so it cannot run
    // after the locals it captures are gone.
    int id;
    CleanupGuard(CleanupStage stage, const char* name, std::function<void()> action)
        : id(RegisterFatalCleanup(stage, name, std::move(action))) {}
    ~CleanupGuard() { UnregisterFatalCleanup(id); }
};

// A command-like export: enter, run under the unwinding point, leave.
template <class F>
int RunCall(F body, char* output = nullptr, size_t size = 0) {
    CallFrame frame;
    // A nonzero result from enter is returned at once and the body never runs.
    if (int rc = frame.enter(0)) return rc;
    Output().setDestination(output, size);
    // Returns the body's own result, or the error code when Fatal unwinds out of it.
    return frame.run(body);
}

TEST_F(CallFrameTest, FatalErrorUnwindsFreesTheCallLevelAndLeavesTheLibraryIdle) {
    // Both are set so the test can show that unwinding clears the owner window but keeps the
    // callback.
    State().OwnerWindow = 77;
    State().OwnerCallback = KeepGoing;
    // Allocated outside the frame, so it must outlive the sweep of the call level.
    void* survivor = Allocate(8, "before the call");
    std::vector<std::string> cleanups;
    CleanupGuard log(CleanupStage::LogFile, "test:log", [&] { cleanups.push_back("log"); });
    CleanupGuard archive(CleanupStage::ArchiveFile, "test:archive", [&] { cleanups.push_back("archive"); });
    int levelInside = -1;
    bool after = false;

    char output[256];
    // Filling with 'x' makes the STREQ below prove that the report text ends with its own
    // terminator inside the buffer.
    std::memset(output, 'x', sizeof output);
    int rc = RunCall(
        [&]() -> int {
            EXPECT_TRUE(State().InCall);
            levelInside = State().CallLevel;
            Allocate(100, "work");
            Allocate(200, "more work");
            // This number appears as ": 2" in both the box title and the output line.
            State().LastSystemError = 2;
            Fatal(ERROR_FILE_OPEN, "extract", "a.txt");
            // Never reached: Fatal unwinds straight back to frame.run.
            after = true;
            return 0;
        },
        output, sizeof output);

    EXPECT_EQ(rc, ERROR_FILE_OPEN);
    EXPECT_FALSE(after);
    // Both "work" blocks are gone, and the survivor is the only live block left.
    EXPECT_EQ(LiveBlockCount(levelInside), 0u);
    EXPECT_TRUE(IsTracked(survivor));
    EXPECT_EQ(LiveBlockCount(), 1u);
    EXPECT_EQ(State().CallLevel, levelInside - 1);
    EXPECT_FALSE(State().InCall);
    EXPECT_FALSE(Running());
    EXPECT_EQ(State().OwnerWindow, 0u);
    EXPECT_EQ(State().OwnerCallback, &KeepGoing);
    // "log" was registered first yet runs last, so clean-ups go by stage rather than by
    // registration order.
    EXPECT_EQ(cleanups, (std::vector<std::string>{"archive", "log"}));

    ASSERT_EQ(ui_->events().size(), 1u);
    // The box puts the argument in its text, while the output line below adds the operation and
    // system number before the quoted argument.
    EXPECT_EQ(ui_->events()[0].title, "KELT32 Error report (on extract : 2)");
    EXPECT_EQ(ui_->events()[0].text, "Can't open file. : 'a.txt'");
    EXPECT_EQ(ui_->events()[0].flags, qor::platform::MB_ICONSTOP | qor::platform::MB_TASKMODAL);
    EXPECT_STREQ(output, "\r\nCan't open file. (on extract : 2) : 'a.txt'\r\n");
}

TEST_F(CallFrameTest, ReportWithoutSystemNumberInJapanese) {
    State().CurrentLanguage = Language::Japanese;
    char output[128] = {};
    // FatalData sets SYSERR_INVALID_DATA itself; the CRC code has no system flag, so neither title
    // nor line shows a number.
    int rc = RunCall([]() -> int { FatalData(ERROR_FILE_CRC, "decode"); }, output, sizeof output);
    EXPECT_EQ(rc, ERROR_FILE_CRC);
    EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_DATA);
    ASSERT_EQ(ui_->events().size(), 1u);
    EXPECT_EQ(ui_->events()[0].title, "KELT32 エラー報告 (on decode)");
    EXPECT_EQ(std::string(output), "\r\nファイルのチェックサムが合っていません (on decode)\r\n");
}

TEST_F(CallFrameTest, DamagedDataInTheTestCommandShowsNoBox) {
    char output[128] = {};
    int rc = RunCall(
        []() -> int {
            // Under the test command, broken data is reported only in the output text, with no
            // box.
            State().Options.Command = CommandKind::Test;
            FatalData(ERROR_BROKEN_DATA, "decode");
        },
        output, sizeof output);
    EXPECT_EQ(rc, ERROR_BROKEN_DATA);
    EXPECT_TRUE(ui_->events().empty());
    EXPECT_STREQ(output, "\r\nPacked file is broken. (on decode)\r\n");
}

TEST_F(CallFrameTest, ReportsFollowTheOptionsAndTheCodeRange) {
    char output[128] = {};
    // No boxes with -hm-, no output lines for command W, nothing below 0x8005.
    RunCall(
        []() -> int {
            // First report: boxes are off, so only the output line. Second: the check command
            // gives a box but no line. Third: 0x8004 is below the table and shows nothing at all.
            State().Options.MessageBoxes = 0;
            ReportError(ERROR_CANNOT_READ, "first", nullptr);
            State().Options.MessageBoxes = 1;
            State().Options.Command = CommandKind::Check;
            ReportError(ERROR_CANNOT_READ, "second", nullptr);
            ReportError(0x8004, "third", nullptr);
            return 0;
        },
        output, sizeof output);
    EXPECT_STREQ(output, "\r\nCan't read file. (on first : 0)\r\n");
    ASSERT_EQ(ui_->events().size(), 1u);
    EXPECT_EQ(ui_->events()[0].title, "KELT32 Error report (on second : 0)");
}

TEST_F(CallFrameTest, AFatalErrorDuringCleanUpIsIgnoredAndBusyErrorsSkipCleanUp) {
    int runs = 0;
    // This clean-up calls Fatal itself; the nested error must be swallowed, later stages must
    // still run, and only the outer error is shown.
    CleanupGuard nested(CleanupStage::OutputFile, "test:nested", [&] {
        ++runs;
        Fatal(ERROR_CLOSE_FILE, "close");
    });
    int after = 0;
    CleanupGuard later(CleanupStage::Font, "test:after", [&] { ++after; });
    EXPECT_EQ(RunCall([]() -> int { Fatal(ERROR_CANNOT_WRITE, "write"); }), ERROR_CANNOT_WRITE);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ui_->events().size(), 1u);  // the nested error is not reported

    State().OwnerWindow = 5;
    // A busy error skips clean-up entirely: the counter stays at 1 and the owner window is left as
    // it was.
    EXPECT_EQ(RunCall([]() -> int { Fatal(ERROR_ALREADY_RUNNING, "Init2"); }), ERROR_ALREADY_RUNNING);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(State().OwnerWindow, 5u);
}

TEST_F(CallFrameTest, EnterResetsOptionsAppliesSettingsAndRunsHooks) {
    auto fixed = std::make_shared<FixedSettings>();
    InstallSettings(fixed);
    // Set before enter: YesOverwrite must be reset to 0, PriorityRequest and SleepUnit are copied
    // into Options.Priority, and SleepUnit also becomes ActiveSleepUnit.
    State().Options.YesOverwrite = 1;
    State().PriorityRequest = -2;
    State().SleepUnit = 16;
    std::vector<std::string> calls;
    int enterId = RegisterEnterHook([&] { calls.push_back("enter"); });
    int leaveId = RegisterLeaveHook([&] { calls.push_back("leave"); });
    {
        CallFrame frame;
        ASSERT_EQ(frame.enter(42), 0);
        EXPECT_EQ(State().Options.YesOverwrite, 0);
        EXPECT_EQ(State().Options.PathCheckLevel, 3);
        EXPECT_EQ(State().Options.Priority.priority, -2);
        EXPECT_EQ(State().Options.Priority.pause, 16);
        EXPECT_EQ(State().ActiveSleepUnit, 16);
        // The argument of enter becomes DialogParent, and TempDir always ends in a slash.
        EXPECT_EQ(State().DialogParent, 42u);
        EXPECT_FALSE(State().TempDir.empty());
        EXPECT_EQ(State().TempDir.back(), '/');
        EXPECT_EQ(calls, std::vector<std::string>{"enter"});
    }
    // The leave hook runs when the frame is destroyed; DialogParent and ActiveSleepUnit go back to
    // 0 and 8, and the output text is released.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(State().DialogParent, 0u);
    EXPECT_EQ(State().ActiveSleepUnit, 8);
    EXPECT_FALSE(Output().allocated());
    UnregisterFrameHook(enterId);
    UnregisterFrameHook(leaveId);
}

TEST_F(CallFrameTest, EnterFailsCleanlyWhenTheOutputTextCannotBeAllocated) {
    // The first allocation inside enter, the output text, fails; enter reports "on Init", returns
    // the code and leaves InCall false and the call level at 0.
    SetAllocationFailureAfter(0);
    {
        CallFrame frame;
        EXPECT_EQ(frame.enter(0), ERROR_MORE_HEAP_MEMORY);
        EXPECT_FALSE(State().InCall);
    }
    EXPECT_EQ(State().LastError, static_cast<uint32_t>(ERROR_MORE_HEAP_MEMORY));
    EXPECT_EQ(State().LastSystemError, SYSERR_NOT_ENOUGH_MEMORY);
    ASSERT_EQ(ui_->events().size(), 1u);
    EXPECT_EQ(ui_->events()[0].title, "KELT32 Error report (on Init)");
    EXPECT_EQ(State().CallLevel, 0);
}

TEST_F(CallFrameTest, RefusalTestsWhileInCallAndWhileAnArchiveIsOpen) {
    // RefuseWhileRunning clears LastError first, then refuses while an archive is open or a call
    // is running; RefuseWhileInCall looks only at the call.
    State().LastError = ERROR_FILE_CRC;
    EXPECT_FALSE(RefuseWhileRunning());
    EXPECT_EQ(State().LastError, 0u);  // cleared first
    State().ArchiveOpen = true;
    EXPECT_TRUE(RefuseWhileRunning());
    EXPECT_FALSE(RefuseWhileInCall());
    State().ArchiveOpen = false;
    CallFrame frame;
    ASSERT_EQ(frame.enter(0), 0);
    EXPECT_TRUE(RefuseWhileRunning());
    EXPECT_TRUE(RefuseWhileInCall());
    // ReportBusy records ERROR_ALREADY_RUNNING and SYSERR_BUSY as the last errors.
    EXPECT_EQ(ReportBusy("Init2"), ERROR_ALREADY_RUNNING);
    EXPECT_EQ(State().LastError, static_cast<uint32_t>(ERROR_ALREADY_RUNNING));
    EXPECT_EQ(State().LastSystemError, SYSERR_BUSY);
}

TEST_F(CallFrameTest, CauseLoopMakesTheBusyTestPumpMessages) {
    auto fixed = std::make_shared<FixedSettings>();
    InstallSettings(fixed);
    int delivered = 0;
    HWND window = qor::platform::CreatePlatformWindow([&](HWND, uint32_t m, qor::platform::WPARAM, qor::platform::LPARAM) {
        if (m == qor::platform::WM_USER) ++delivered;
        return qor::platform::LRESULT{0};
    });
    // The posted message stays queued while causeLoop is false and is delivered by Running only
    // once loop is set.
    qor::platform::PostMessage(window, qor::platform::WM_USER, 0, 0);
    Running();
    EXPECT_EQ(delivered, 0);
    fixed->loop = true;
    Running();
    EXPECT_EQ(delivered, 1);
    qor::platform::DestroyWindow(window);
}

}  // namespace
}  // namespace kelt
