// Window objects and messages: the order of sent and posted messages,
// stale handles, registered messages, and the tables under two threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "qor/platform/fs.h"
#include "qor/platform/ui.h"
#include "qor/platform/window.h"

using namespace qor::platform;

namespace {

// Records every message a procedure gets, in order. The closure from proc() captures this Log, so
// the Log must outlive any window that uses it. Each message is answered with ten times its
// number.
struct Log {
    std::vector<uint32_t> messages;
    WindowProc proc() {
        return [this](HWND, uint32_t m, WPARAM, LPARAM) -> LRESULT {
            messages.push_back(m);
            return static_cast<LRESULT>(m) * 10;
        };
    }
};

TEST(Messages, SentMessagesOvertakePostedOnesAndPostsKeepTheirOrder) {
    // Empties the queue first, so the counts and order checked below hold only this test's posts.
    PumpMessages();  // nothing left over from other tests
    Log log;
    HWND w = 0;
    w = CreatePlatformWindow([&](HWND h, uint32_t m, WPARAM, LPARAM) -> LRESULT {
        log.messages.push_back(m);
        if (m == WM_USER + 1) {
            // Inside a procedure: a post waits for the pump, a send runs now.
            PostMessage(h, WM_USER + 2, 0, 0);
            SendMessage(h, WM_USER + 3, 0, 0);
        }
        if (m == WM_USER + 2) PostMessage(h, WM_USER + 5, 0, 0);  // posted during the pump
        return 0;
    });
    ASSERT_TRUE(IsWindow(w));
    EXPECT_TRUE(PostMessage(w, WM_USER + 1, 0, 0));
    EXPECT_TRUE(PostMessage(w, WM_USER + 4, 0, 0));
    // The send runs at once, ahead of the two posts already queued.
    SendMessage(w, WM_USER + 0, 0, 0);
    EXPECT_EQ(log.messages, (std::vector<uint32_t>{WM_USER + 0}));
    // Four posted messages are counted: +1, +4, +2 and +5. +3 is sent, not posted, so it is not
    // counted. +2 is queued behind +4, and +5 is posted while +2 is handled. The pump keeps going
    // until the queue is empty, so it still delivers +5 in this same call.
    EXPECT_EQ(PumpMessages(), 4);
    EXPECT_EQ(log.messages, (std::vector<uint32_t>{WM_USER + 0, WM_USER + 1, WM_USER + 3, WM_USER + 4,
                                                   WM_USER + 2, WM_USER + 5}));
    // The queue was drained above, so nothing is left.
    EXPECT_EQ(PumpMessages(), 0);
    DestroyWindow(w);
}

TEST(Messages, ParametersAndResultsPassThrough) {
    WPARAM gotW = 0;
    LPARAM gotL = 0;
    HWND w = CreatePlatformWindow([&](HWND, uint32_t m, WPARAM wp, LPARAM lp) -> LRESULT {
        gotW = wp;
        gotL = lp;
        return static_cast<LRESULT>(m) + 1;
    });
    // The procedure returns 0xC123 + 1 = 0xC124. A WPARAM with all bits set and a negative LPARAM
    // show that neither value is truncated nor has its sign changed on the way through.
    EXPECT_EQ(SendMessage(w, 0xC123, ~WPARAM{0}, -5), 0xC124);
    EXPECT_EQ(gotW, ~WPARAM{0});
    EXPECT_EQ(gotL, -5);
    DestroyWindow(w);
}

TEST(Windows, StaleAndNullHandlesAreNotWindows) {
    Log log;
    HWND w = CreatePlatformWindow(log.proc());
    PostMessage(w, WM_USER, 0, 0);
    EXPECT_TRUE(DestroyWindow(w));
    // WM_DESTROY reaches the procedure during DestroyWindow. The WM_USER posted before it is still
    // in the queue.
    EXPECT_EQ(log.messages, (std::vector<uint32_t>{WM_DESTROY}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(PumpMessages(), 0) << "a message posted to a destroyed window is dropped";
    EXPECT_EQ(log.messages.size(), 1u);
    // Three bad handles: null, a destroyed one, and one that was never created.
    for (HWND bad : {HWND{0}, w, HWND{12345}}) {
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(SendMessage(bad, WM_USER, 0, 0), 0);
        EXPECT_FALSE(PostMessage(bad, WM_USER, 0, 0));
        // Each failed post leaves 1400 for GetLastError.
        EXPECT_EQ(GetLastError(), 1400u);
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(EnableWindow(bad, false));
        EXPECT_FALSE(IsWindowEnabled(bad));
    }
    HWND again = CreatePlatformWindow(log.proc());
    EXPECT_NE(again, w) << "handles are not reused";
    // A window without a procedure still answers.
    HWND bare = CreatePlatformWindow(nullptr);
    EXPECT_EQ(SendMessage(bare, WM_USER, 0, 0), 0);
    EXPECT_TRUE(PostMessage(bare, WM_USER, 0, 0));
    // The post to the window without a procedure is still counted by the pump.
    EXPECT_EQ(PumpMessages(), 1);
    EXPECT_TRUE(DestroyWindow(bare));
    DestroyWindow(again);
}

TEST(Windows, AProcedureMayDestroyItsOwnWindow) {
    HWND w = 0;
    w = CreatePlatformWindow([&](HWND h, uint32_t m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_CLOSE) DestroyWindow(h);
        return 0;
    });
    PostMessage(w, WM_CLOSE, 0, 0);
    PostMessage(w, WM_USER, 0, 0);
    // The WM_CLOSE handler destroys the window. The WM_USER queued behind it is then dropped, so
    // the pump counts only one message.
    EXPECT_EQ(PumpMessages(), 1);
    EXPECT_FALSE(IsWindow(w));
}

TEST(Windows, EnableWindowReportsThePreviousState) {
    Log log;
    HWND w = CreatePlatformWindow(log.proc());
    EXPECT_TRUE(IsWindowEnabled(w));
    // EnableWindow returns true only when the window was disabled before the call.
    EXPECT_FALSE(EnableWindow(w, false)) << "was enabled";
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, false)) << "was disabled";
    EXPECT_TRUE(EnableWindow(w, true));
    EXPECT_TRUE(IsWindowEnabled(w));
    DestroyWindow(w);
}

TEST(RegisteredMessages, OneStableNumberPerName) {
    // Registered numbers lie from 0xC000 to 0xFFFF. Names that differ only in case get the same
    // number, and an empty name gets 0.
    const uint32_t a = RegisterWindowMessage("wm_arcextract");
    const uint32_t b = RegisterWindowMessage("some_other_message");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_GE(b, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("wm_arcextract"), a);
    EXPECT_EQ(RegisterWindowMessage("WM_ARCEXTRACT"), a) << "names ignore case";
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

class CountingUi : public ScriptedUi {
public:
    // Each PumpMessages call runs the installed interface's pump once, so two calls give 2.
    void pump() override { ++pumps; }
    int pumps = 0;
};

TEST(Messages, ThePumpAlsoRunsTheUserInterface) {
    auto ui = std::make_shared<CountingUi>();
    // InstallUi returns the interface it replaces, which is put back at the end so later tests are
    // unaffected.
    auto previous = InstallUi(ui);
    PumpMessages();
    PumpMessages();
    EXPECT_EQ(ui->pumps, 2);
    InstallUi(previous);
}

TEST(Messages, PostsFromAnotherThreadAreAllDelivered) {
    PumpMessages();
    int received = 0;
    HWND w = CreatePlatformWindow([&](HWND, uint32_t, WPARAM, LPARAM) -> LRESULT {
        ++received;
        return 0;
    });
    constexpr int kEach = 2000;
    std::thread other([&] {
        for (int i = 0; i < kEach; ++i) PostMessage(w, WM_USER, 0, 0);
        // Creating and destroying windows here changes the window table while the main thread
        // posts to it and pumps.
        for (int i = 0; i < 50; ++i) DestroyWindow(CreatePlatformWindow(nullptr));
    });
    int pumped = 0;
    for (int i = 0; i < kEach; ++i) {
        PostMessage(w, WM_USER + 1, 0, 0);
        // Pumps at i = 0, 100, …, 1900, so the other thread's posts are drained while it is still
        // posting.
        if (i % 100 == 0) pumped += PumpMessages();
    }
    other.join();
    // Once the other thread has finished, this pump collects whatever is left, so the total must
    // reach 2 × 2000.
    pumped += PumpMessages();
    EXPECT_EQ(pumped, 2 * kEach);
    EXPECT_EQ(received, 2 * kEach);
    DestroyWindow(w);
}

}  // namespace
