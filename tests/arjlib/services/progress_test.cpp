/*
 * Tests the progress service against a scripted user interface and a fake clock. A test starts the
 * window with ProgressStart, feeds it through ProgressArchive, ProgressMember, ProgressUpdate and
 * ProgressCounter, then reads back what the window recorded, the redraw count and the last
 * permille. The fixture owns now_, the clock value the service reads, so a test moves time by
 * assigning it. Cancel and the break signal are checked inside a CallFrame, whose run returns the
 * code of the stopped command instead of the lambda's value.
 */
#include "services/progress.h"

#include <csignal>

#include "frame/call_frame.h"
#include "frame/fatal.h"
#include "arjlib/services/testutil/services_fixture.h"
#include "qor/platform/break_signal.h"

namespace kelt {
namespace {

namespace ui = qor::platform;

class Progress : public testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The clock lambda captures this, so TearDown must remove it before the fixture goes away;
        // until then redraw timing depends only on now_.
        SetProgressClock([this] { return now_; });
        // With this separator, byte counts read as 20,000 in the expected strings.
        State().ThousandSeparator = ",";
    }
    void TearDown() override {
        // The window is destroyed and the clock removed so that a later test meets neither one.
        ProgressDestroy();
        SetProgressClock(nullptr);
        ServicesTest::TearDown();
    }
    // The first recorded event is the window opened by ProgressStart; at() throws when nothing was
    // shown.
    const ui::ScriptedEvent& Window() const { return ui_->events().at(0); }
    // progressFields logs every field write in order, so the loop keeps the last value for the id;
    // an id never written gives an empty string.
    std::string LastField(int id) const {
        std::string value;
        for (const auto& [fid, v] : Window().progressFields)
            if (fid == id) value = v;
        return value;
    }
    uint32_t now_ = 1000;
};

TEST_F(Progress, UpdatesTenMillisecondsApartRedrawAtFirstLastAndAfterEachGap) {
    ASSERT_TRUE(ProgressStart(0));
    const uint64_t total = 20000;
    std::vector<int> redrawnAt;
    for (int i = 0; i <= 20; ++i) {
        // Updates come 10 ms apart: i=6 lands at 1060, which is 60 ms after the first redraw at
        // 1000; 1050 is only 50 ms after it.
        now_ = 1000 + static_cast<uint32_t>(i) * 10;
        int before = ProgressRedrawCount();
        // done runs 0, 1000, 2000 up to 20000, in twentieths of total.
        ProgressUpdate(total, total * static_cast<uint64_t>(i) / 20);
        if (ProgressRedrawCount() != before) redrawnAt.push_back(i * 10);
    }
    // 0: done is 0; then every update more than 50 ms after the last redraw;
    // 200: done equals total.
    EXPECT_EQ(redrawnAt, (std::vector<int>{0, 60, 120, 180, 200}));
    // Each redraw's permille matches done over total; for example, 6000 of 20000 at 60 ms is 300.
    EXPECT_EQ(Window().progressPermille, (std::vector<int>{0, 300, 600, 900, 1000}));
    EXPECT_EQ(LastField(IDC_PROGRESS_BYTES), "20,000");
}

TEST_F(Progress, LayoutsMemberOfSizeZeroAndCounter) {
    ASSERT_TRUE(ProgressStart(0));
    const ui::ProgressRequest& r = Window().progress;
    EXPECT_EQ(r.title, "Extracting...");
    ASSERT_EQ(r.fields.size(), 5u);
    EXPECT_EQ(r.fields[0].label, "Archives     :");
    ProgressArchive("\\data\\archives\\a.arj");
    ProgressMember("dir\\sub\\empty.txt", "\\out\\dir\\sub\\");
    ProgressUpdate(0, 0);
    // A zero total still gives 0 permille, and the byte field shows 0.
    EXPECT_EQ(ProgressLastPermille(), 0);
    EXPECT_EQ(LastField(IDC_PROGRESS_BYTES), "0");
    // Only the file name of the member path is shown.
    EXPECT_EQ(LastField(IDC_PROGRESS_MEMBER), "empty.txt");
    // Paths of this machine as the system writes them.
    EXPECT_EQ(LastField(IDC_PROGRESS_ARCHIVE), "/data/archives/a.arj");
    EXPECT_EQ(LastField(IDC_PROGRESS_DESTINATION), "/out/dir/sub/");
    ProgressCounter(1234, 5678);
    // Without TotalBar the second number of the counter is shown as -.
    EXPECT_EQ(LastField(IDC_PROGRESS_COUNTER), "[1,234/-]");
    Options().TotalBar = 1;
    ProgressCounter(1234, 5678);
    EXPECT_EQ(LastField(IDC_PROGRESS_COUNTER), "[1,234/5,678]");
    // ProgressEnd both marks the window as not shown and records its closing.
    ProgressEnd();
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(Window().progressClosed);

    // The scripted events are cleared so that Window() again returns the window of the second
    // start.
    ui_->clear();
    Options().EasyDialog = 1;
    State().CurrentLanguage = Language::Japanese;
    ASSERT_TRUE(ProgressStart(0));
    // The language is restored right after the start; the title checked below was fixed at the
    // start.
    State().CurrentLanguage = Language::English;
    ASSERT_EQ(ui_->events().size(), 1u);
    EXPECT_EQ(Window().progress.title, "解凍状況");
    // EasyDialog keeps only the member field.
    ASSERT_EQ(Window().progress.fields.size(), 1u);
    EXPECT_EQ(Window().progress.fields[0].id, IDC_PROGRESS_MEMBER);
}

TEST_F(Progress, TotalBarAddsFinishedMembers) {
    Options().TotalBar = 1;
    ASSERT_TRUE(ProgressStart(0));
    ProgressSetArchiveTotal(4000);
    ProgressUpdate(1000, 1000);
    // With TotalBar the permille counts over the archive total: 1000 of 4000 is 250.
    EXPECT_EQ(ProgressLastPermille(), 250);
    ProgressMemberFinished(1000);
    ProgressUpdate(3000, 0);
    // The finished member's 1000 bytes are carried over: (1000 + 0) / 4000 stays 250, and 1000 +
    // 3000 below reaches 1000 permille.
    EXPECT_EQ(ProgressLastPermille(), 250);
    ProgressUpdate(3000, 3000);
    EXPECT_EQ(ProgressLastPermille(), 1000);
    EXPECT_EQ(LastField(IDC_PROGRESS_BYTES), "3,000");  // the member's own bytes
}

TEST_F(Progress, NoWindowWithoutShowProgress) {
    Options().ShowProgress = 0;
    // Without ShowProgress the start fails and later updates draw nothing.
    EXPECT_FALSE(ProgressStart(0));
    ProgressUpdate(10, 10);
    EXPECT_TRUE(ui_->events().empty());
}

TEST_F(Progress, CancelStopsTheCommandAtTheNextPumpStep) {
    // Scripts a Cancel so that the second redraw's pump step sees it.
    ui_->cancelProgressAfter(2);
    int result = 0;
    {
        CallFrame frame;
        ASSERT_EQ(frame.enter(), 0);
        // This is set after enter, the step that applies stored settings to the options.
        Options().MessageBoxes = 0;
        result = frame.run([&] {
            EXPECT_TRUE(ProgressStart(0));
            ProgressUpdate(100, 0);    // first redraw
            ProgressUpdate(100, 100);  // second redraw: Cancel is seen at its pump step
            ADD_FAILURE() << "the command went on after Cancel";
            return 0;
        });
    }
    // run returns the code of the fatal stop, not the lambda's 0.
    EXPECT_EQ(result, ERROR_USER_CANCEL);
    EXPECT_EQ(State().LastSystemError, SYSERR_CANCELLED);
    EXPECT_FALSE(ProgressShown());  // the clean-up closed the window
}

// Ctrl-C of a console host stops the command at the next pump step as
// Cancel does, with or without the window, and also without the pump.
TEST_F(Progress, BreakSignalStopsTheCommandLikeCancel) {
    // The handler turns SIGINT into a flag that stays set until ClearBreakSignal, so all four loop
    // passes see the same break.
    ui::CatchBreakSignal();
    ASSERT_EQ(raise(SIGINT), 0);  // caught: the process goes on
    ASSERT_TRUE(ui::BreakSignaled());
    for (const bool window : {true, false}) {
        for (const int noPump : {0, 1}) {
            int result = 0;
            {
                CallFrame frame;
                ASSERT_EQ(frame.enter(), 0);
                Options().MessageBoxes = 0;
                Options().ShowProgress = window;
                Options().NoMessagePump = noPump;
                result = frame.run([&] {
                    EXPECT_EQ(ProgressStart(0), window);
                    // The pump step checks the flag even with NoMessagePump set or with no window.
                    ProgressPumpStep();
                    ADD_FAILURE() << "the command went on after the break";
                    return 0;
                });
            }
            EXPECT_EQ(result, ERROR_USER_CANCEL) << window << noPump;
            EXPECT_EQ(State().LastSystemError, SYSERR_CANCELLED);
        }
    }
    // With the flag cleared, the pump step returns normally and run gives the lambda's 0.
    ui::ClearBreakSignal();
    CallFrame frame;
    ASSERT_EQ(frame.enter(), 0);
    EXPECT_EQ(frame.run([] {
        ProgressPumpStep();
        return 0;
    }), 0);
}

}  // namespace
}  // namespace kelt
