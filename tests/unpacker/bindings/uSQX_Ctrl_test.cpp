// The SQX binding through a test double of the library: the binding
// record, the calls and the options record of one extraction, the
// file-name rule, and a library that is missing or incomplete.
#include <gtest/gtest.h>

#include <filesystem>

#include "bindings/uSQX_Ctrl.h"
#include "outside_fakes.h"

namespace qor::bindings::uSQX_Ctrl {
namespace {

using SqxBindingTest = testutil::FakeOutside;

// The temp folder text goes only into the extracting call's options record. The listing call in
// the expected calls gets an empty temp text.
const std::string kTemp = "/tmp/qor-temp\\";

// Checks every byte of the record, padding included, so any field that Load or Unload leaves set
// fails the check.
bool IsZero(const SqxBinding& binding) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&binding);
    for (std::size_t i = 0; i < sizeof binding; ++i)
        if (bytes[i]) return false;
    return true;
}

TEST_F(SqxBindingTest, LoadBindsAllThirteenEntriesOrNothing) {
    SqxBinding binding;
    ASSERT_EQ(Load(binding, Double("sqx.dll")), 0);
    // Reads the binding record as an array of pointers; each slot the loop visits must be bound
    // after a successful Load.
    const auto* slots = reinterpret_cast<void* const*>(&binding);
    for (int i = 0; i < 14; ++i) EXPECT_NE(slots[i], nullptr) << i;
    // Unload must zero the whole record and release the library.
    Unload(binding);
    EXPECT_TRUE(IsZero(binding));
    EXPECT_FALSE(StillLoaded(Double("sqx.dll")));

    // A library lacking some entries and one that is not there both make Load return -1 and leave
    // the record all zero; the partial one must not stay loaded either.
    for (const std::string& path : {Double("partial/sqx.dll"), Double("absent/sqx.dll")}) {
        EXPECT_EQ(Load(binding, path), -1) << path;
        EXPECT_TRUE(IsZero(binding)) << path;
    }
    EXPECT_FALSE(StillLoaded(Double("partial/sqx.dll")));
}

TEST_F(SqxBindingTest, ListsThenExtractsByTheFileNameOfTheFirstMember) {
    // Only the first member counts, and its stored folders are dropped, so the file lands as
    // out/readme.txt.
    const std::string archive = Archive("a.sqx", {"docs\\readme.txt", "other.txt"});
    EXPECT_EQ(ExtractFirstWith(Double("sqx.dll"), archive, dest, kTemp), "readme.txt");
    EXPECT_EQ(testutil::ReadFile(dir + "/out/readme.txt"), "data of docs\\readme.txt");
    const std::string listed = "SqxListFiles \"" + archive +
                               "\" size=828 8=0 temp=\"\" folder=\"\" folder2=\"\" progress=1 last=0";
    const std::string extracted = "SqxExtractFiles \"" + archive + "\" size=828 8=0 temp=\"" + kTemp +
                                  "\" folder=\"" + dest + "\" folder2=\"" + dest + "\" progress=1 last=0";
    // There are two passes, each inside its own file list. The first lists with the "*.*" mask to
    // read the first name; the second extracts with "*" plus that file name as the mask.
    const std::vector<std::string> expected = {
        "SqxInitFileList",    "SqxAddFileList \"*.*\"",         "SqxInitArcFileList", listed,
        "SqxDoneArcFileList", "SqxDoneFileList",                "SqxInitFileList",
        "SqxAddFileList \"*readme.txt\"", extracted,            "SqxDoneFileList",
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_FALSE(StillLoaded(Double("sqx.dll")));
}

TEST_F(SqxBindingTest, TheNameIsTheFileNameOfTheFirstMember) {
    // Each stored name maps to the part after its last backslash or drive colon. A name that is a
    // parent reference, climbs out with "..", or ends in a separator gives an empty name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a.txt", "a.txt"},
        {"deep\\er\\a.txt", "a.txt"},
        {"C:a.txt", "a.txt"},
        // Names that would not be a file of the destination itself.
        {"docs\\..", ""},
        {"x/../../evil.txt", ""},
        {"docs\\", ""},
    };
    for (const auto& [stored, name] : cases) {
        SCOPED_TRACE(stored);
        ClearCalls();
        EXPECT_EQ(ExtractFirstWith(Double("sqx.dll"), Archive("n.sqx", {stored}), dest, kTemp), name);
        bool extracted = false;
        // rfind at position 0 is a prefix test: true only when a call starts with SqxExtractFiles.
        for (const auto& call : Calls()) extracted |= call.rfind("SqxExtractFiles", 0) == 0;
        // An empty name must mean no extraction call at all.
        EXPECT_EQ(extracted, !name.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/evil.txt"));
}

// A library that extracts nothing leaves no old file of the name behind
// to pass for the member; a link of that name goes, not what it points at.
TEST_F(SqxBindingTest, AnOldFileOrLinkOfTheNameIsRemovedFirst) {
    testutil::WriteFile(dir + "/out/a.txt", "old");
    testutil::MakeReadOnly(dir + "/out/a.txt");
    // The "!silent" entry makes the double extract nothing, so the old read-only file can only be
    // gone if it was removed before the call.
    ExtractFirstWith(Double("sqx.dll"), Archive("s.sqx", {"!silent", "a.txt"}), dest, kTemp);
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/a.txt"));

    testutil::WriteFile(dir + "/victim", "precious");
    testutil::MakeReadOnly(dir + "/victim");
    // A link of the member's name pointing at a read-only file outside the destination.
    std::filesystem::create_symlink(dir + "/victim", dir + "/out/a.txt");
    ExtractFirstWith(Double("sqx.dll"), Archive("s.sqx", {"!silent", "a.txt"}), dest, kTemp);
    EXPECT_FALSE(std::filesystem::is_symlink(dir + "/out/a.txt"));
    // Removing the name removes the link only; the target keeps its content and its read-only bit.
    EXPECT_EQ(testutil::ReadFile(dir + "/victim"), "precious");
    EXPECT_EQ(std::filesystem::status(dir + "/victim").permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none)
        << "the file a link points at keeps its attributes";
}

TEST_F(SqxBindingTest, NothingListedOrNoLibraryGivesNoName) {
    EXPECT_EQ(ExtractFirstWith(Double("sqx.dll"), Archive("e.sqx", {}), dest, kTemp), "");
    // An empty archive stops after the listing pass, with no second file list and no extraction;
    // the listing call's text is taken from the record itself.
    const std::vector<std::string> expected = {
        "SqxInitFileList", "SqxAddFileList \"*.*\"", "SqxInitArcFileList", Calls().at(3),
        "SqxDoneArcFileList", "SqxDoneFileList",
    };
    EXPECT_EQ(Calls(), expected);

    ClearCalls();
    const std::string archive = Archive("a.sqx", {"a.txt"});
    // With a partial or missing library nothing reaches the library, so no call is recorded for
    // either.
    EXPECT_EQ(ExtractFirstWith(Double("partial/sqx.dll"), archive, dest, kTemp), "");
    EXPECT_EQ(ExtractFirstWith(Double("absent/sqx.dll"), archive, dest, kTemp), "");
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace qor::bindings::uSQX_Ctrl
