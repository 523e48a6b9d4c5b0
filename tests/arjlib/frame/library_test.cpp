/*
 * Checks the library-wide settings through the shared fixture. It covers the defaults loaded at
 * start and which function numbers the query reports. It covers how a priority request picks the
 * sleep unit, and when code pages and languages may change. It also covers how version entries are
 * parsed and read from the registry, and how old-log names are stored. Setters are tried at the
 * top level and inside an entered CallFrame, where they must answer 0 and leave the state alone.
 * Registry tests write their values first and then call InstallSettings(MakeRegistrySettings()) so
 * that those values are read.
 */
#include <gtest/gtest.h>

#include "arjlib/frame/testutil/frame_env.h"
#include "frame/call_frame.h"
#include "frame/library.h"
#include "frame/settings_source.h"
#include "frame/state.h"
#include "qor/platform/process.h"
#include "qor/platform/registry.h"

namespace kelt {
namespace {

using Library = testutil::FrameTest;
namespace reg = qor::platform::registry;

// With no stored settings the state holds these defaults. The notify message must equal the result
// of registering the named message, and it must be at least 0xC000. A name found in no list gets
// version 104.
TEST_F(Library, LoadDefaults) {
    const LibraryState& s = State();
    EXPECT_EQ(s.NotifyKind, NOTIFY_KIND_EX);
    EXPECT_EQ(s.SleepUnit, 8);
    EXPECT_EQ(s.PriorityRequest, PRIORITY_NONE);
    EXPECT_FALSE(s.BackgroundMode);
    EXPECT_TRUE(s.CursorMode);
    EXPECT_EQ(s.CursorInterval, 80);
    EXPECT_GE(s.NotifyMessage, 0xC000u);
    EXPECT_EQ(s.NotifyMessage, qor::platform::RegisterWindowMessage("wm_arcextract"));
    EXPECT_EQ(VersionFor("ANY"), 104);
}

TEST_F(Library, FunctionTable) {
    // The refused list holds direct neighbours of supported numbers (9 beside 8, 105 past 104)
    // plus -1 and 1 << 30, so gaps and both ends of the table are checked.
    for (int n : {0, 8, 16, 19, 23, 26, 31, 34, 40, 53, 57, 72, 80, 104}) EXPECT_EQ(QueryFunction(n), 1) << n;
    for (int n : {9, 15, 20, 22, 27, 30, 35, 39, 54, 56, 73, 79, -1, 105, 1 << 30}) EXPECT_EQ(QueryFunction(n), 0) << n;
}

TEST_F(Library, PriorityChoosesThePause) {
    struct Case {
        int priority;
        int32_t recorded;
        int32_t sleep;
    };
    // Priorities -15 and -2 to 2 are recorded and choose the unit: -15 gives 24, -2 gives 16, -1
    // gives 14, 0 gives 8, and 1 or 2 give 4. The values 3, -3 and 15 are still accepted with 1,
    // but they are stored as PRIORITY_NONE with the default unit 8.
    const Case cases[] = {{-15, -15, 24}, {-2, -2, 16}, {-1, -1, 14}, {0, 0, 8}, {1, 1, 4},
                          {2, 2, 4},      {3, PRIORITY_NONE, 8},     {-3, PRIORITY_NONE, 8}, {15, PRIORITY_NONE, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        EXPECT_EQ(SetPriority(c.priority), 1);
        EXPECT_EQ(State().PriorityRequest, c.recorded);
        EXPECT_EQ(State().SleepUnit, c.sleep);
    }
    CallFrame frame;
    // Inside an entered frame the setter answers 0, and the unit keeps the 8 left by the last
    // case, which was 15.
    ASSERT_EQ(frame.enter(0), 0);
    EXPECT_EQ(SetPriority(-15), 0);
    EXPECT_EQ(State().SleepUnit, 8);
}

TEST_F(Library, CodePages) {
    EXPECT_EQ(SetCodePage(0), 1);  // none stored, none asked
    EXPECT_EQ(SetCodePage(932), 1);
    EXPECT_EQ(GetCodePage(), 932u);
    EXPECT_EQ(SetCodePage(932), 1);  // the same again
    // A refused page does more than fail: GetCodePage then reports 0, so the 932 stored before is
    // gone.
    EXPECT_EQ(SetCodePage(70000), 0);
    EXPECT_EQ(GetCodePage(), 0u);
    EXPECT_EQ(SetCodePage(866), 1);
    EXPECT_EQ(SetCodePage(12345), 0);  // not convertible here
    EXPECT_EQ(GetCodePage(), 0u);
    EXPECT_EQ(SetCodePage(437), 1);
    State().ArchiveOpen = true;
    // While an archive is open, the getter reports 0xFFFFFFFF and the setter refuses. That refusal
    // does not clear the stored 437, which comes back once the archive is closed.
    EXPECT_EQ(GetCodePage(), 0xFFFFFFFFu);
    EXPECT_EQ(SetCodePage(850), 0);
    State().ArchiveOpen = false;
    EXPECT_EQ(GetCodePage(), 437u);
}

TEST_F(Library, Languages) {
    // The test maps 1041 to Language::Japanese and 1033 to Language::English.
    EXPECT_EQ(SetLanguageSpecified(1041), 1);
    EXPECT_EQ(State().CurrentLanguage, Language::Japanese);
    EXPECT_EQ(SetLanguageSpecified(1033), 1);
    EXPECT_EQ(State().CurrentLanguage, Language::English);
    {
        CallFrame frame;
        ASSERT_EQ(frame.enter(0), 0);
        // Inside an entered frame the request is refused and English stays current.
        EXPECT_EQ(SetLanguageSpecified(1041), 0);
        EXPECT_EQ(State().CurrentLanguage, Language::English);
    }
    // Only an archive open: languages may still change.
    State().ArchiveOpen = true;
    EXPECT_EQ(SetLanguageSpecified(1041), 1);
    State().ArchiveOpen = false;
}

TEST(VersionEntry, Parsing) {
    struct Case {
        const char* value;
        bool ok;
        const char* name;
        int version;
    };
    // The name is the text before the comma, upper-cased and cut to 8 bytes, so "LongProgramName"
    // becomes "LONGPROG". Spaces and tabs before the number are skipped, a sign is read, and
    // parsing stops at the first non-digit, so "+12abc" gives 12. An entry fails without a comma
    // or when the number parses to 0, which includes an empty number. An empty name is accepted,
    // and non-ASCII name bytes come back unchanged.
    const Case cases[] = {
        {"myhost,120", true, "MYHOST", 120},
        {"LongProgramName,7", true, "LONGPROG", 7},
        {"gv,  \t-5", true, "GV", -5},
        {"x,+12abc", true, "X", 12},
        {"noComma", false, "", 0},
        {"zero,0", false, "", 0},
        {"empty,", false, "", 0},
        {",99", true, "", 99},
        {"ÿþ,3", true, "ÿþ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        VersionEntry e;
        EXPECT_EQ(ParseVersionEntry(c.value, e), c.ok);
        if (c.ok) {
            EXPECT_EQ(e.name, c.name);
            EXPECT_EQ(e.version, c.version);
        }
    }
}

TEST(ProcessName, DirectoryAndExtensionAreRemoved) {
    // The result drops everything up to the last slash, backslash or drive colon, and everything
    // from the first dot, so "host.bin.exe" gives "host". Letter case is kept.
    EXPECT_EQ(ProcessBaseName("/usr/bin/host.bin.exe"), "host");
    EXPECT_EQ(ProcessBaseName("C:\\Tools\\GV.EXE"), "GV");
    EXPECT_EQ(ProcessBaseName("D:GV"), "GV");
    EXPECT_EQ(ProcessBaseName("plain"), "plain");
}

TEST_F(Library, VersionListAndStoredVersionComeFromTheRegistry) {
    ASSERT_TRUE(reg::SetString(SETTINGS_KEY_VERSION, "0", "other,99"));
    ASSERT_TRUE(reg::SetString(SETTINGS_KEY_VERSION, "3", "myhost,120"));
    ASSERT_TRUE(reg::SetString(SETTINGS_KEY_VERSION, "4", "MYHOST,130"));
    ASSERT_TRUE(reg::SetString(SETTINGS_KEY_VERSION, "32", "LATE,5"));  // only 0..31 are read
    ASSERT_TRUE(reg::SetDword(SETTINGS_KEY_KELT32, "Kelt32Version", 110));
    // Entries 3 and 4 both become "MYHOST" once upper-cased, and the lower index is read first. A
    // name matching no entry gets the stored Kelt32Version 110 instead of the built-in 104.
    InstallSettings(MakeRegistrySettings());
    EXPECT_EQ(VersionFor("MYHOST"), 120);  // the first match wins
    EXPECT_EQ(VersionFor("OTHER"), 99);
    EXPECT_EQ(VersionFor("myhost"), 110);  // names compare case-sensitively
    EXPECT_EQ(VersionFor("LATE"), 110);
}

TEST_F(Library, OldLogNamesAreCutAndUpperCasedWhenLoaded) {
    // This test's own name is longer than 8 bytes and lower case, so even
    // when it is stored in the list it never matches.
    std::string self = ProcessBaseName(qor::platform::ProgramPath());
    ASSERT_GT(self.size(), 8u);
    ASSERT_TRUE(reg::SetString(SETTINGS_KEY_OLDLOG, "0", self));
    ASSERT_TRUE(reg::SetString(SETTINGS_KEY_OLDLOG, "1", "gvlonger"));
    InstallSettings(MakeRegistrySettings());
    // The first entry is stored as the first 8 bytes of the program name, upper-cased. The second
    // entry is only upper-cased.
    EXPECT_EQ(Settings().oldLogList(), (std::vector<std::string>{UpperAnsi(self.substr(0, 8)), "GVLONGER"}));
    CallFrame frame;
    ASSERT_EQ(frame.enter(0), 0);
    // Neither stored name equals the full lower-case program name, so inside the frame old-log
    // mode stays off and lines end in CR LF.
    EXPECT_FALSE(State().OldLogMode);
    EXPECT_STREQ(LineEnd(), "\r\n");
}

}  // namespace
}  // namespace kelt
