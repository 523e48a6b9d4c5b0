// The ACE binding through a test double of the library: the three records
// at their offsets, the notification rule, the name list, the file list
// kept between calls, and a library that failed to load never being called.
#include <gtest/gtest.h>

#include <filesystem>

#include "bindings/UnAceV2.h"
#include "outside_fakes.h"

namespace qor::bindings::UnAceV2 {
namespace {

using AceBinding = testutil::FakeOutside;

const std::string kTemp = "/tmp/qor-temp\\";

TEST_F(AceBinding, ListsThenExtractsTheFirstReportedMember) {
    AceLibrary library(Double("unacev2.dll"));
    const std::string archive = Archive("a.ace", {"one.txt", "two.txt", "three.txt"});
    EXPECT_EQ(library.ExtractFirst(archive, dest, kTemp), "one.txt");
    EXPECT_EQ(testutil::ReadFile(dir + "/out/one.txt"), "data of one.txt");
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/two.txt"));
    const std::string init = "ACEInitDll 4=64 8=65536 temp=\"" + kTemp + "\" notify=set rest=0";
    const std::vector<std::string> expected = {
        init,
        "ACEList archive=\"" + archive + "\" 0=\"\" list=\"\" 8=\"\" 12=0 rest=0",
        "ACEExtract archive=\"" + archive + "\" 0=\"\" list=\"one.txt\" 8=\"\" 12=-1 folder=\"" +
            dest + "\" 84=0 88=\"\" rest=0",
    };
    // The callback answered 0 to every notification (the double logs any
    // other answer), and the notification of another kind added no name.
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(ReportedNames(), std::vector<std::string>{"one.txt"});

    // The next unpack is initialised again and lists with the previous
    // member's name still in the file list.
    ClearCalls();
    const std::string second = Archive("b.ace", {"sub\\b.txt"});
    EXPECT_EQ(library.ExtractFirst(second, dest, kTemp), "sub\\b.txt");
    EXPECT_EQ(Calls().at(0), init);
    EXPECT_EQ(Calls().at(1), "ACEList archive=\"" + second + "\" 0=\"\" list=\"one.txt\" 8=\"\" 12=0 rest=0");
    EXPECT_EQ(std::string(FileList()), "sub\\b.txt");
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/sub/b.txt"));
}

TEST_F(AceBinding, NothingListedOrReportedGivesNoName) {
    AceLibrary library(Double("unacev2.dll"));
    EXPECT_EQ(library.ExtractFirst(Archive("e.ace", {}), dest, kTemp), "");
    EXPECT_EQ(Calls().size(), 2u);  // initialised and listed, nothing extracted

    ClearCalls();
    EXPECT_EQ(library.ExtractFirst(Archive("s.ace", {"!silent", "a.txt"}), dest, kTemp), "");
    EXPECT_EQ(Calls().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/a.txt"));

    // A destination the record's buffer cannot hold is not cut short.
    ClearCalls();
    EXPECT_EQ(library.ExtractFirst(Archive("l.ace", {"a.txt"}), dest + std::string(256, 'd') + "\\", kTemp), "");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AceBinding, AReadOnlyFileOfTheNameIsReplaced) {
    AceLibrary library(Double("unacev2.dll"));
    testutil::WriteFile(dir + "/out/a.txt", "old");
    testutil::MakeReadOnly(dir + "/out/a.txt");
    EXPECT_EQ(library.ExtractFirst(Archive("a.ace", {"a.txt"}), dest, kTemp), "a.txt");
    EXPECT_EQ(testutil::ReadFile(dir + "/out/a.txt"), "data of a.txt");
}

// The library writes under the stored name: one that climbs out or starts
// at a root, drive or share is never handed to it.
TEST_F(AceBinding, OnlyNamesThatLeadBelowTheDestinationAreExtracted) {
    AceLibrary library(Double("unacev2.dll"));
    const struct { std::string stored; std::string landed; } cases[] = {
        {"../x", ""}, {"..\\x", ""}, {"sub/../../x", ""}, {"/etc/x", ""}, {"\\x", ""},
        {"C:\\x", ""}, {"C:x", ""}, {"\\\\srv\\share\\x", ""}, {"./x", ""}, {"a//x", ""},
        {"sub/x", "sub\\x"}, {"sub\\x", "sub\\x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ClearCalls();
        EXPECT_EQ(library.ExtractFirst(Archive("h.ace", {c.stored}), dest, kTemp), c.landed);
        bool extracted = false;
        for (const auto& call : Calls()) extracted |= call.rfind("ACEExtract", 0) == 0;
        EXPECT_EQ(extracted, !c.landed.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/x"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/sub/x"));
}

TEST_F(AceBinding, ALibraryThatFailedToLoadIsNeverCalled) {
    const std::string archive = Archive("a.ace", {"a.txt"});
    for (const std::string& path : {Double("partial/unacev2.dll"), Double("absent/unacev2.dll")}) {
        SCOPED_TRACE(path);
        AceLibrary library(path);
        EXPECT_FALSE(library.Bind());
        EXPECT_EQ(library.ExtractFirst(archive, dest, kTemp), "");
        EXPECT_TRUE(Calls().empty());
        EXPECT_FALSE(StillLoaded(path));  // an incomplete library is freed
    }
}

}  // namespace
}  // namespace qor::bindings::UnAceV2
