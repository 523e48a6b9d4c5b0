/*
 * Checks the text helpers of the services layer against fixed inputs: thousands grouping with a
 * caller-chosen separator, shortening a path to a character budget, and printf-style formatting
 * into a string.
 */
#include "services/text_format.h"

#include <gtest/gtest.h>

namespace kelt {
namespace {

TEST(TextFormat, LocaleNumbers) {
    struct Case { uint64_t value; const char* sep; const char* text; };
    const Case cases[] = {
        {0, ",", "0"}, {999, ",", "999"}, {1000, ",", "1,000"}, {123456, ",", "123,456"},
        {1234567, ".", "1.234.567"}, {18446744073709551615ull, " ", "18 446 744 073 709 551 615"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatLocaleNumber(c.value, c.sep), c.text);
}

TEST(TextFormat, PathEllipsisKeepsRootAndNameAndWholeCharacters) {
    EXPECT_EQ(PathEllipsis("C:\\short\\a.txt", 40), "C:\\short\\a.txt");
    // The expected result is exactly 24 characters: the root "C:\", then "...", then as much of
    // the tail as fits, which here cuts into "directory" and keeps "tory".
    EXPECT_EQ(PathEllipsis("C:\\very\\long\\directory\\name\\file.txt", 24), "C:\\...tory\\name\\file.txt");
    // The 12 characters are "..." plus "-name.txt", so the root is dropped when the tail alone
    // fills the budget.
    EXPECT_EQ(PathEllipsis("C:\\d\\a-very-long-file-name.txt", 12), "...-name.txt");
    // Multi-byte characters count as one and are never cut.
    std::string p = "\\日本語\\日本語\\日本語\\名前.txt";
    std::string e = PathEllipsis(p, 14);
    // Counted in characters, the result is 14: backslash, "...", three kanji, backslash, two kanji
    // and ".txt".
    EXPECT_EQ(e, "\\...日本語\\名前.txt");
}

TEST(TextFormat, FormatText) {
    EXPECT_EQ(FormatText("%-5s|%5d", "ab", 42), "ab   |   42");
    // All 5000 characters come back, so output longer than a small fixed buffer is not truncated.
    EXPECT_EQ(FormatText("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

}  // namespace
}  // namespace kelt
