// The click's flow: the two choosers, the unpack, and the shell "open" of
// the chosen folder after every outcome but a cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "core/messages.h"
#include "core/temp_dir.h"
#include "core/unpack_flow.h"
#include "unpacker/shell/testutil/scratch.h"

namespace qor {
namespace {

using testutil::ReadLines;
using testutil::WriteFile;

class UnpackFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testutil::MakeScratchDir();
        ASSERT_FALSE(dir_.empty());
        dest_ = dir_ + "/out";
        std::filesystem::create_directories(dest_);
        // The shell "open" runs this script, which notes the folder it got.
        shellLog_ = dir_ + "/shell.log";
        const std::string script = dir_ + "/shell-open.sh";
        WriteFile(script, "#!/bin/sh\necho \"$1\" >> '" + shellLog_ + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("QOR_SHELL_OPEN", script.c_str(), 1);
        engines_.rows[EngineId::Morl32] = [this](platform::HWND, const std::string&, const std::string&) {
            if (throwing_) throw std::runtime_error("engine broke");
            if (!report_.empty()) WriteFile(dest_ + "/" + report_, "x");
            return report_;
        };
    }
    void TearDown() override {
        unsetenv("QOR_SHELL_OPEN");
        std::filesystem::remove_all(dir_);
    }

    // The folders the shell was asked to open, once `expected` have arrived
    // or a few seconds have passed (the opener is not waited for).
    std::vector<std::string> ShellCalls(std::size_t expected) {
        for (int i = 0; i < 100 && ReadLines(shellLog_).size() < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (expected == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return ReadLines(shellLog_);
    }

    testutil::ScriptedUiScope ui_;
    Engines engines_;
    std::string report_;
    bool throwing_ = false;
    std::string dir_, dest_, shellLog_;
};

TEST_F(UnpackFlowTest, ChoosersAskWithTheirFilterAndPrompt) {
    ui_.ui().answerOpenFile(std::nullopt);
    EXPECT_EQ(RunUnpackFlow(engines_, 5), FlowOutcome::Cancelled);
    const auto& events = ui_.ui().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, platform::ScriptedEvent::OpenFile);
    EXPECT_EQ(events[0].text, messages::kOpenFilter);

    ui_.ui().clear();
    ui_.ui().answerOpenFile(dir_ + "/a.lzh");
    ui_.ui().answerFolder(std::nullopt);
    EXPECT_EQ(RunUnpackFlow(engines_, 5), FlowOutcome::Cancelled);
    ASSERT_EQ(ui_.ui().events().size(), 2u);
    EXPECT_EQ(ui_.ui().events()[1].kind, platform::ScriptedEvent::ChooseFolder);
    EXPECT_EQ(ui_.ui().events()[1].text, "Куда распаковать");
    // Neither cancel shows a message or opens the shell.
    EXPECT_TRUE(ShellCalls(0).empty());
}

// Description and pattern alike in every pair, "*" first, the combined
// pattern of the TAR library's forms last.
TEST(OpenFilter, PairsWithStarFirst) {
    std::vector<std::string> parts;
    std::string filter(messages::kOpenFilter);
    for (std::size_t start = 0;;) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    ASSERT_EQ(parts.size(), 50u);
    EXPECT_EQ(parts[0], "*");
    EXPECT_EQ(parts[1], "*");
    for (std::size_t i = 0; i < parts.size(); i += 2) EXPECT_EQ(parts[i], parts[i + 1]);
    EXPECT_EQ(parts[48], "*.z;*.cpio;*.rpm;*.deb;*.taz;*.tgz;*.bz2");
}

// Success, failure and an unknown format all end with the chosen folder,
// exactly as chosen, opened in the shell.
TEST_F(UnpackFlowTest, ShellOpensAfterEveryOutcome) {
    struct Case { std::string archive, report; FlowOutcome outcome; std::size_t boxes; };
    const Case cases[] = {
        {dir_ + "/a.lzh", "m.txt", FlowOutcome::Unpacked, 1},
        {dir_ + "/a.lzh", "", FlowOutcome::Failed, 1},
        {dir_ + "/a.unknown", "", FlowOutcome::Failed, 2},
    };
    std::size_t calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive + " " + c.report);
        ui_.ui().clear();
        report_ = c.report;
        ui_.ui().answerOpenFile(c.archive);
        ui_.ui().answerFolder(dest_ + "/");
        EXPECT_EQ(RunUnpackFlow(engines_, 5), c.outcome);
        EXPECT_EQ(ui_.boxTexts().size(), c.boxes);
        const auto shell = ShellCalls(++calls);
        ASSERT_EQ(shell.size(), calls);
        EXPECT_EQ(shell.back(), dest_ + "/");
    }
}

// An engine's own error leaves the flow before the shell.
TEST_F(UnpackFlowTest, ErrorSkipsTheShell) {
    throwing_ = true;
    ui_.ui().answerOpenFile(dir_ + "/a.lzh");
    ui_.ui().answerFolder(dest_);
    EXPECT_THROW(RunUnpackFlow(engines_, 5), std::runtime_error);
    EXPECT_TRUE(ShellCalls(0).empty());
}

TEST(TempDirectory, EndsInOneBackslash) {
    const char* saved = std::getenv("TMPDIR");
    const std::string keep = saved ? saved : "";
    for (const char* tmp : {"/var/tmp", "/var/tmp/"}) {
        setenv("TMPDIR", tmp, 1);
        EXPECT_EQ(GetTempDirectory(), "/var/tmp\\") << tmp;
    }
    if (saved) setenv("TMPDIR", keep.c_str(), 1); else unsetenv("TMPDIR");
}

}  // namespace
}  // namespace qor
