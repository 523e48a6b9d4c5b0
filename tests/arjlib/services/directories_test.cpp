/*
 * Tests the directory services inside the scratch folder of ServicesTest. Path gives names in the
 * library's backslash form and NativePath in the form std::filesystem takes. The tests cover
 * creating a nested path level by level, directory detection, wildcard listing and matching, the
 * longest existing prefix of a path, full-path normalisation under its checks, find-first and
 * find-next searching, the temp folder and disk space. Failures show up either in
 * State().LastSystemError or as a thrown FatalError.
 */
#include "services/directories.h"

#include <filesystem>

#include "frame/fatal.h"
#include "arjlib/services/testutil/services_fixture.h"

namespace kelt {
namespace {

class Directories : public testing::ServicesTest {};

TEST_F(Directories, CreatingEveryLevelReportsWhatWasMade) {
    std::filesystem::create_directories(NativePath("a"));
    bool created = false;
    // Only "a" exists, so "b" and "c" are both made and created is set.
    ASSERT_TRUE(CreateDirectoryPath(Path("a\\b\\c"), &created));
    EXPECT_TRUE(created);
    EXPECT_TRUE(std::filesystem::is_directory(NativePath("a/b/c")));
    EXPECT_TRUE(FindDirectory(Path("a\\b\\c")));
    EXPECT_TRUE(FindDirectory(Path("a\\b\\c\\")));
    ASSERT_TRUE(CreateDirectoryPath(Path("a\\b\\c\\"), &created));
    // On a path that already exists the call still succeeds, but created is false, so it reports
    // only what this call made.
    EXPECT_FALSE(created);

    // A file in the way: the level cannot be made and the system error is kept.
    WriteFile("a/file", "x");
    // Cleared so the check below shows that the failure stored a new system error.
    State().LastSystemError = 0;
    EXPECT_FALSE(CreateDirectoryPath(Path("a\\file\\d"), &created));
    EXPECT_NE(State().LastSystemError, 0u);
    EXPECT_FALSE(FindDirectory(Path("a\\file")));
}

// Archive names of a wildcard: files only, sorted, under the library's
// wildcard rules.
TEST_F(Directories, FilesMatchingSkipsFoldersAndSorts) {
    WriteFile("b.arj", "x");
    WriteFile("a.ARJ", "x");
    WriteFile("a.arj", "x");
    WriteFile("c.txt", "x");
    std::filesystem::create_directories(NativePath("d.arj"));
    // Path("") is the fixture folder itself. "a.ARJ" fails the case-sensitive match, the folder
    // "d.arj" is skipped, and the rest come back sorted.
    EXPECT_EQ(FilesMatching(Path(""), "*.arj"), (std::vector<std::string>{"a.arj", "b.arj"}));
    // A missing folder gives an empty list.
    EXPECT_EQ(FilesMatching(Path("none"), "*.arj"), std::vector<std::string>{});
}

TEST_F(Directories, LongestExistingDirectory) {
    std::filesystem::create_directories(NativePath("x/y"));
    // Walks up past the missing "z" and "w" and returns "x\y" with no trailing separator.
    EXPECT_EQ(LongestExistingDirectory(Path("x\\y\\z\\w")), Path("x\\y"));
    EXPECT_EQ(LongestExistingDirectory(Path("x\\y")), Path("x\\y"));
    // Nothing under the root exists, so the root itself is returned.
    EXPECT_EQ(LongestExistingDirectory("\\no-such-top-level-dir\\q"), "\\");
    auto cwd = std::filesystem::current_path().string();
    // The library returns the backslash form, so the expected directory is converted.
    for (char& c : cwd)
        if (c == '/') c = '\\';
    EXPECT_EQ(LongestExistingDirectory("no-such-relative-dir\\q"), cwd);
}

TEST_F(Directories, RootThatCannotBeEnteredIsFatal) {
    try {
        // A drive root that cannot be entered throws instead of returning false.
        FindDirectory("Q:\\");
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_NO_DEVICE);
        EXPECT_EQ(e.operation(), "FindDirectory");
    }
}

TEST_F(Directories, FullPathNameChecks) {
    struct Case { const char* in; bool stayInside; int32_t level; const char* out; bool ok; };
    // At level 1, ".." is resolved only when stayInside is set. At level 4 it fails, and out keeps
    // "\a\b", the part checked so far. A "..." segment fails even at level 0. Eight blanks in a
    // row fail at level 1 while seven pass, and level 0 lets both through. Forward and doubled
    // separators become single backslashes.
    const Case cases[] = {
        {"\\a\\.\\b\\c.txt", false, 1, "\\a\\b\\c.txt", true},
        {"\\a\\b\\..\\c", true, 1, "\\a\\c", true},
        {"\\a\\b\\..\\c", false, 1, "\\a\\b\\..\\c", true},
        {"\\a\\b\\..\\c", false, 4, "\\a\\b", false},
        {"a\\..\\..\\c", true, 1, "", false},       // leaves the starting directory
        {"\\a\\...\\c", false, 0, "\\a", false},
        {"\\a\\...b\\....\\c", false, 0, "\\a\\...b\\....\\c", true},  // only "..." itself
        {"\\a\\b        c\\d", false, 1, "\\a", false},  // eight blanks
        {"\\a\\b       c\\d", false, 1, "\\a\\b       c\\d", true},
        {"\\a\\b        c\\d", false, 0, "\\a\\b        c\\d", true},
        {"\\a\\*.txt\\..\\x", false, 4, "\\a\\*.txt\\..\\x", true},  // the rest after a wildcard is kept
        {"C:\\dir\\", false, 1, "C:\\dir\\", true},
        {"/a//b/", false, 1, "\\a\\b\\", true},
    };
    for (const Case& c : cases) {
        std::string out;
        PathChecks checks{c.level, 8};
        State().LastSystemError = 0;
        // Returns the length of out on success and a negative value on failure.
        int n = MyGetFullPathName(c.in, out, c.stayInside, checks);
        EXPECT_EQ(n >= 0, c.ok) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
        if (c.ok) {
            EXPECT_EQ(n, static_cast<int>(out.size())) << c.in;
        } else {
            // Each failing case stores SYSERR_BAD_PATHNAME.
            EXPECT_EQ(State().LastSystemError, SYSERR_BAD_PATHNAME) << c.in;
        }
    }
}

TEST(MatchFileName, WildcardRules) {
    struct Case { const char* name; const char* pattern; bool match; };
    // Matching is case-sensitive, '?' takes exactly one character, including one multibyte
    // character, and a pattern ending in '.' matches a name without an extension. "*" does not
    // match an empty name, and "*.arj" does not match "a b.arj".
    const Case cases[] = {
        {"a.arj", "*.arj", true},   {"a.ARJ", "*.arj", false}, {"a.arj", "?.arj", true},
        {"ab.arj", "?.arj", false}, {"readme", "*.*", true},   {"readme", "readme.", true},
        {"readme", "readme.*", true}, {"readme.txt", "readme.", false}, {"a b.arj", "*.arj", false},
        {"x.a01", "x.a??", true},   {"日本.arj", "??.arj", true}, {"", "*", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchFileName(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(Directories, SearchTakesMatchingEntriesByTheAttributeFilter) {
    WriteFile("v.arj", "1");
    WriteFile("v.a01", "22");
    WriteFile("v.a02", "333");
    WriteFile("other.txt", "x");
    std::filesystem::create_directories(NativePath("v.a03"));
    DirectorySearch s;
    std::vector<std::string> found;
    // Attribute 0 takes files only, so the folder v.a03 is left out; "v.arj" fails the "a0?" part.
    for (int r = MyFindFirst(s, Path("v.a0?"), 0); r == 0; r = MyFindNext(s)) found.push_back(s.found);
    EXPECT_EQ(found, (std::vector<std::string>{Path("v.a01"), Path("v.a02")}));

    found.clear();
    // Adding 0x10 also takes the folder v.a03.
    for (int r = MyFindFirst(s, Path("v.a0?"), 0x10); r == 0; r = MyFindNext(s)) found.push_back(s.found);
    EXPECT_EQ(found, (std::vector<std::string>{Path("v.a01"), Path("v.a02"), Path("v.a03")}));

    ASSERT_EQ(MyFindFirst(s, Path("v.arj"), 0), 0);
    // The match also fills in the size (1 byte) and a non-zero packed time.
    EXPECT_EQ(s.size, 1u);
    EXPECT_NE(s.dosTime, 0u);
    // After the only match, the next call returns -1; a pattern with no match fails already on the
    // first call.
    EXPECT_EQ(MyFindNext(s), -1);
    EXPECT_EQ(MyFindFirst(s, Path("none.*"), 0), -1);
}

TEST(TempFolder, EndsInASeparator) {
    std::string t = FindTempFolder();
    ASSERT_FALSE(t.empty());
    // The folder comes back in backslash form with a trailing separator, so a name can be appended
    // directly.
    EXPECT_EQ(t.back(), '\\');
    EXPECT_EQ(t.find('/'), std::string::npos);
}

}  // namespace
}  // namespace kelt

namespace kelt {
namespace {

TEST_F(Directories, DiskSpaceOfAnExistingAndAMissingFolder) {
    uint64_t free = FreeDiskSpace(Path(""));
    uint64_t total = TotalDiskSpace(Path(""));
    // All ones is the failure value of both calls.
    EXPECT_NE(free, ~uint64_t{0});
    EXPECT_NE(total, ~uint64_t{0});
    EXPECT_LE(free, total);
    // A folder that does not exist gives the failure value.
    EXPECT_EQ(TotalDiskSpace(Path("missing\\deeper")), ~uint64_t{0});
}

}  // namespace
}  // namespace kelt
