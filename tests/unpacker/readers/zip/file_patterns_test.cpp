// FilesList patterns against stored paths, malformed sets included.
#include <gtest/gtest.h>

#include "zip/file_patterns.h"

namespace qor::zip {
namespace {

TEST(FilePatterns, Table) {
    struct Case { const char* pattern; const char* path; bool match; };
    const Case cases[] = {
        {"*", "any\\thing.txt", true},
        {"*.txt", "dir\\a.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "aПc", true},           // one character, two bytes
        {"README.TXT", "readme.txt", true},
        {"ПРИВЕТ.txt", "привет.TXT", true},
        {"readme.txt", "docs\\readme.txt", false},
        {"<abc>.txt", "b.txt", true},
        {"<abc>.txt", "d.txt", false},
        {"<!abc>.txt", "d.txt", true},
        {"<^abc>.txt", "a.txt", false},
        {"<a-f>x", "cx", true},
        {"<a-f>x", "gx", false},
        {"*<0-9>", "file7", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"**", "", true},
        {"", "", true},
        {"", "a", false},
        // Malformed sets: '<' without '>' and a range without its end stand
        // for themselves; nothing crashes.
        {"<abc", "<abc", true},
        {"<abc", "a", false},
        {"a<", "a<", true},
        {"<a->", "-", true},
        {"<a->", "a", true},
        {"<a->", "b", false},
        {"<>", "<>", false},
        {"<!>", "x", true},
        {"*<", "xx<", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPattern(c.pattern, c.path), c.match) << c.pattern << " vs " << c.path;
}

}  // namespace
}  // namespace qor::zip
