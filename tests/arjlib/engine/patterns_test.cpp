// Member selection: wildcard matching, path modes and the pattern lists.
#include <gtest/gtest.h>

#include "engine/patterns.h"

namespace kelt {
namespace {

struct MatchCase {
    const char* name;
    const char* pattern;
    ListKind kind;
    bool fullPathMatch;
    int pathMode;
    bool expected;
};

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTable, Matches) {
    const MatchCase& c = GetParam();
    MatchMode mode{c.fullPathMatch, static_cast<PathMatch>(c.pathMode)};
    EXPECT_EQ(MatchPattern(c.name, c.pattern, c.kind, mode), c.expected)
        << "name '" << c.name << "' pattern '" << c.pattern << "'";
}

constexpr ListKind I = ListKind::Include;
constexpr ListKind X = ListKind::Exclude;

INSTANTIATE_TEST_SUITE_P(
    Rules, MatchTable,
    ::testing::Values(
        // case-sensitive comparison
        MatchCase{"README.TXT", "readme.txt", I, false, 0, false},
        MatchCase{"README.TXT", "README.TXT", I, false, 0, true},
        MatchCase{"README.TXT", "*.*", I, false, 0, true},
        MatchCase{"a\\b\\README.TXT", "*.TXT", I, false, 0, true},
        MatchCase{"README.TXT", "*.txt", I, false, 0, false},
        // '*' stays inside one component; '/' equals '\'
        MatchCase{"dir\\sub\\f.c", "dir\\*.c", I, false, 0, false},
        MatchCase{"dir\\f.c", "dir/*.c", I, false, 0, true},
        MatchCase{"dir\\f.c", "d*\\f.c", I, false, 0, true},
        // '*' never crosses a blank, but a quoted blank is part of the name
        MatchCase{"my file.c", "*.c", I, false, 0, false},
        MatchCase{"\"my file.c\"", "\"my*.c\"", I, false, 0, true},
        // '?' is one character and needs one
        MatchCase{"ab.c", "a?.c", I, false, 0, true},
        MatchCase{"a.c", "a?.c", I, false, 0, false},
        // no extension: "name." and a closing ".*"
        MatchCase{"README", "*.", I, false, 0, true},
        MatchCase{"READ.ME", "*.", I, false, 0, false},
        MatchCase{"README", "READ*.*", I, false, 0, true},
        // "." components are skipped on both sides
        MatchCase{"dir\\f.c", ".\\dir\\f.c", I, false, 0, true},
        MatchCase{"dir\\.\\f.c", "dir\\f.c", I, false, 0, true},
        // a directory pattern does not match the directory itself ...
        MatchCase{"dir", "dir\\*.*", I, true, 0, false},
        // ... except in subtree mode, where it selects everything below
        MatchCase{"dir\\sub\\f.c", "dir", I, false, 2, true},
        MatchCase{"dir\\sub\\f.c", "dir\\*", I, false, 2, true},
        MatchCase{"dirx\\f.c", "dir", I, false, 2, false},
        // recursive mode: the last separator may skip directory levels
        MatchCase{"src\\a\\b\\x.c", "src\\*.c", I, false, 1, true},
        MatchCase{"lib\\a\\x.c", "src\\*.c", I, false, 1, false},
        MatchCase{"src\\a\\b\\x.c", "src\\*.c", I, false, 0, false},
        // FullPathMatch compares whole paths even without a separator
        MatchCase{"dir\\f.c", "f.c", I, true, 0, false},
        MatchCase{"dir\\f.c", "f.c", I, false, 0, true},
        // an exclusion ending in a separator takes the whole directory
        MatchCase{"tmp\\x\\y.o", "tmp\\", X, false, 0, true},
        MatchCase{"tmpx\\y.o", "tmp\\", X, false, 0, false},
        // empty name or pattern never matches
        MatchCase{"", "*.*", I, false, 0, false},
        MatchCase{"a", "", I, false, 0, false}));

TEST(MatchList, FindListMarksWildcardFreeFullMatchesOnce) {
    PatternList find;
    find.kind = ListKind::Find;
    regfpat(find, "docs/readme.txt");
    regfpat(find, "*.bin");
    EXPECT_EQ(find.unmatched, 1);
    EXPECT_EQ(find.entries[0].text, "docs\\readme.txt");  // stored with '\'

    MatchMode mode;
    PatternEntry* e = MatchList("docs\\readme.txt", find, mode);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->found);
    EXPECT_EQ(find.unmatched, 0);
    // The found entry is skipped afterwards; the wildcard one still matches.
    EXPECT_EQ(MatchList("docs\\readme.txt", find, mode), nullptr);
    EXPECT_EQ(MatchList("x.bin", find, mode), &find.entries[1]);
    EXPECT_FALSE(find.entries[1].found);
}

TEST(MatchList, IncludeEntryCarriesItsBaseDirectory) {
    PatternList inc;
    auto d1 = std::make_shared<const std::string>("C:\\one\\");
    auto d2 = std::make_shared<const std::string>("C:\\two\\");
    regpat(inc, "*.txt", d1);
    regpat(inc, "*.bin", d2);
    MatchMode mode;
    PatternEntry* e = MatchList("a\\b.bin", inc, mode);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*e->PatternBaseDir, "C:\\two\\");
    EXPECT_EQ(MatchList("a.doc", inc, mode), nullptr);
}

TEST(ExecutableNames, BuiltInListIgnoresCaseAndUserListUsesPatterns) {
    std::vector<std::string> none;
    EXPECT_TRUE(IsExecutableName("dir\\SETUP.EXE", none, false));
    EXPECT_TRUE(IsExecutableName("x.Js", none, false));
    EXPECT_FALSE(IsExecutableName("x.exe.txt", none, false));
    EXPECT_FALSE(IsExecutableName("Makefile", none, false));
    std::vector<std::string> user{"py", "s*"};
    EXPECT_TRUE(IsExecutableName("run.PY", user, true));
    EXPECT_TRUE(IsExecutableName("run.sh", user, true));
    EXPECT_FALSE(IsExecutableName("run.exe", user, true));
}

}  // namespace
}  // namespace kelt
