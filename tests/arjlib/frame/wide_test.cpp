/*
 * Checks conversions between UTF-8 narrow strings and UTF-16 wide strings. Invalid input gives the
 * marker "-ERR-". Copies are cut to a given count of units, always leave room for a terminator and
 * never split a character. Writable accepts a null pointer only with length zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "frame/wide.h"

namespace kelt {
namespace {

TEST(Wide, RoundTripAndFailures) {
    EXPECT_EQ(WideToAnsi(u"dir\\файл 文字.txt"), "dir\\файл 文字.txt");
    // A null wide pointer gives an empty string.
    EXPECT_EQ(WideToAnsi(static_cast<const char16_t*>(nullptr)), "");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};  // unpaired surrogate
    EXPECT_EQ(WideToAnsi(lone), "-ERR-");

    char16_t out[8];
    // The return value 5 is the length of the "-ERR-" marker written into out.
    EXPECT_EQ(AnsiToWide("\xff\xfe", out, 8), 5u);  // not UTF-8
    EXPECT_EQ(std::u16string(out), u"-ERR-");
}

TEST(Wide, OutgoingStringsAreCutAndAlwaysTerminated) {
    struct Case {
        const char* text;
        size_t units;
        std::u16string expected;
    };
    // The unit count includes the terminator, so 4 units hold 3 characters and 1 unit holds only
    // the terminator.
    const Case cases[] = {
        {"abcdef", 4, u"abc"},
        {"abc", 4, u"abc"},
        {"abc", 1, u""},
        {"a\xF0\x9F\x98\x80", 3, u"a"},  // a surrogate pair is never split
        {"a\xF0\x9F\x98\x80", 4, u"a\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char16_t out[8];
        // The '#' fill shows where the terminator was placed.
        std::fill(std::begin(out), std::end(out), u'#');
        AnsiToWide(c.text, out, c.units);
        EXPECT_EQ(std::u16string(out), c.expected);
    }
    char16_t untouched = u'#';
    // With zero units nothing is written, not even a terminator, and 0 is returned.
    EXPECT_EQ(AnsiToWide("abc", &untouched, 0), 0u);
    EXPECT_EQ(untouched, u'#');
}

TEST(Wide, NarrowCopiesKeepCharactersWhole) {
    char out[6];
    // Five bytes leave four for text: "ab" plus the two-byte ж take 4, and the second ж would need
    // 6.
    EXPECT_EQ(CopyAnsi("ab\xD0\xB6\xD0\xB6", out, 5), 4u);  // "abж" fits, the second ж does not
    EXPECT_STREQ(out, "ab\xD0\xB6");
    // "abc" plus a two-byte character would need 5 bytes of text, so only "abc" is copied.
    EXPECT_EQ(CopyAnsi("abc\xD0\xB6", out, 5), 3u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(CopyAnsi("", out, 5), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(Writable(nullptr, 1));
    // A null pointer counts as writable when no bytes are to be written.
    EXPECT_TRUE(Writable(nullptr, 0));
    EXPECT_TRUE(Writable(out, 6));
}

}  // namespace
}  // namespace kelt
