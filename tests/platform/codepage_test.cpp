// Code-page conversions: round trips, bytes without a mapping, invalid
// UTF-8 and UTF-16, and the choice of the OEM code page.
#include <gtest/gtest.h>

#include "platform/testutil/temp_dir.h"
#include "qor/platform/codepage.h"

using namespace qor::platform;
using qor::testutil::EnvGuard;

namespace {

// Checks the code pages the other tests rely on. An unknown code page such as 12345 is reported as
// invalid, and ConvertCodePage then returns nullopt instead of guessing.
TEST(CodePage, TheRequiredCodePagesAreAvailable) {
    for (unsigned cp : {437u, 850u, 866u, 932u, 1251u, 1252u, 1200u, 65001u})
        EXPECT_TRUE(IsValidCodePage(cp)) << cp;
    EXPECT_FALSE(IsValidCodePage(12345));
    // The ANSI code page is expected to be 65001, UTF-8, so CP_ACP converts to UTF-8 in the OEM
    // test below.
    EXPECT_EQ(GetACP(), 65001u);
    const auto all = SupportedCodePages();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(ConvertCodePage("abc", 12345, CP_UTF8), std::nullopt);
}

// Builds all 256 byte values in order and sends them to UTF-8 and back for each single-byte OEM
// page. Getting the same 256 bytes back means no byte was rejected and no two bytes shared a
// character.
TEST(CodePage, EverySingleByteOf437And866SurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (unsigned cp : {437u, 850u, 866u}) {
        auto utf8 = ConvertCodePage(all, cp, CP_UTF8);
        ASSERT_TRUE(utf8) << cp;
        auto back = ConvertCodePage(*utf8, CP_UTF8, cp);
        ASSERT_TRUE(back) << cp;
        EXPECT_EQ(*back, all) << cp;
    }
}

// Each case is checked in both directions, so the mapping must be exact both ways. In 932 each
// kanji is two bytes, six bytes for three characters, while half-width kana take one byte each.
TEST(CodePage, KnownTextsConvertExactly) {
    const struct { unsigned cp; std::string native; std::string utf8; } cases[] = {
        {866, "\x8f\xe0\xa8\xa2\xa5\xe2", "Привет"},
        {1251, "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет"},
        {437, "\x82\x9b", "é¢"},
        {1252, "\x80\xe9", "€é"},
        {932, "\x93\xfa\x96\x7b\x8c\xea", "日本語"},
        {932, "\xb1\xb2", "ｱｲ"},  // half-width kana are single bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertCodePage(c.native, c.cp, CP_UTF8), c.utf8) << c.cp;
        EXPECT_EQ(ConvertCodePage(c.utf8, CP_UTF8, c.cp), c.native) << c.cp;
    }
}

// One bad byte anywhere makes the whole result nullopt rather than a string with replacement
// characters. The cases cover source bytes with no mapping, malformed UTF-8, and characters the
// target page lacks.
TEST(CodePage, BytesWithoutAMappingFailTheWholeConversion) {
    const struct { const char* what; unsigned from, to; std::string in; } cases[] = {
        {"1252 hole 0x81", 1252, CP_UTF8, "ok\x81ok"},
        {"932 lead byte at the end", 932, CP_UTF8, "abc\x82"},
        {"932 lead byte with a bad trail byte", 932, CP_UTF8, "\x81\x20"},
        {"932 unassigned byte", 932, CP_UTF8, "\xfd"},
        {"UTF-8 bad continuation", CP_UTF8, 437, "\xc3\x28"},
        {"UTF-8 overlong slash", CP_UTF8, 1252, "\xc0\xaf"},
        {"UTF-8 surrogate", CP_UTF8, 1252, "\xed\xa0\x80"},
        {"UTF-8 cut short", CP_UTF8, 866, "\xe6\x97"},
        {"euro sign has no 437 code", CP_UTF8, 437, "1€"},
        {"kanji has no 866 code", CP_UTF8, 866, "日"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertCodePage(c.in, c.from, c.to), std::nullopt) << c.what;
    // The UTF-16 conversion rejects malformed UTF-8 in the same way.
    EXPECT_EQ(Utf8ToUtf16("\xc3\x28"), std::nullopt);
    EXPECT_EQ(Utf8ToUtf16("ok\xff"), std::nullopt);
}

TEST(CodePage, Utf16RoundTripsAndRejectsLoneSurrogates) {
    const std::string text = "A é 日 😀";
    auto wide = Utf8ToUtf16(text);
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, std::u16string(u"A é 日 😀"));
    // 'A', 'é', '日' and the three spaces take one unit each and the emoji two: 6 + 2 = 8.
    EXPECT_EQ(wide->size(), 8u);  // the emoji takes a surrogate pair
    EXPECT_EQ(Utf16ToUtf8(*wide), text);
    // A high surrogate alone, and a low surrogate after 'a' with no high one before it, both fail.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), std::nullopt);
    EXPECT_EQ(Utf16ToUtf8(u"a\xDC00"), std::nullopt);
    EXPECT_EQ(Utf8ToUtf16(""), std::u16string());
    EXPECT_EQ(Utf16ToUtf8(u""), std::string());
    // An embedded NUL is a character like any other.
    EXPECT_EQ(Utf8ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(CodePage, OemCodePageComesFromTheVariableThenTheLocale) {
    // Clearing LC_ALL and LC_CTYPE leaves only the variables each case sets to decide. A valid
    // QOR_OEMCP wins; otherwise LC_ALL is read before LANG, with ru giving 866, ja giving 932, and
    // other or unset giving 437. Values such as "12345" or "866x" are ignored.
    EnvGuard oem("QOR_OEMCP"), all("LC_ALL"), ctype("LC_CTYPE"), lang("LANG");
    all.set(nullptr);
    ctype.set(nullptr);
    const struct { const char* oemcp; const char* lcAll; const char* lang; unsigned expected; } cases[] = {
        {"850", nullptr, "ru_RU.UTF-8", 850},
        {nullptr, nullptr, "ru_RU.UTF-8", 866},
        {nullptr, nullptr, "ja_JP.UTF-8", 932},
        {nullptr, nullptr, "en_US.UTF-8", 437},
        {nullptr, nullptr, nullptr, 437},
        {nullptr, "ja_JP.UTF-8", "ru_RU.UTF-8", 932},
        {"12345", nullptr, "ru_RU.UTF-8", 866},  // not a code page: ignored
        {"866x", nullptr, "ja_JP", 932},
    };
    for (const auto& c : cases) {
        oem.set(c.oemcp);
        all.set(c.lcAll);
        lang.set(c.lang);
        EXPECT_EQ(GetOEMCP(), c.expected) << (c.oemcp ? c.oemcp : "-") << " " << (c.lang ? c.lang : "-");
    }
    // A locale without a language leaves the choice to the program.
    oem.set(nullptr);
    all.set(nullptr);
    // For these locales the result is the fallback, 437 until SetFallbackOEMCP changes it. An
    // invalid value such as 70000 leaves it unchanged, and a locale with a language ignores it.
    // Each pass resets the fallback to 437.
    for (const char* noLanguage : {"C.UTF-8", "POSIX", "C"}) {
        lang.set(noLanguage);
        EXPECT_EQ(GetOEMCP(), 437u) << noLanguage;
        SetFallbackOEMCP(866);
        EXPECT_EQ(GetOEMCP(), 866u) << noLanguage;
        SetFallbackOEMCP(70000);  // not a code page: kept as it was
        EXPECT_EQ(GetOEMCP(), 866u) << noLanguage;
        lang.set("en_US.UTF-8");
        EXPECT_EQ(GetOEMCP(), 437u) << noLanguage;
        SetFallbackOEMCP(437);
    }
    // With QOR_OEMCP at 866, OemToUtf8, Utf8ToOem and CP_OEMCP all follow it.
    oem.set("866");
    EXPECT_EQ(OemToUtf8("\x8f\xe0\xa8\xa2\xa5\xe2"), "Привет");
    EXPECT_EQ(Utf8ToOem("Привет"), "\x8f\xe0\xa8\xa2\xa5\xe2");
    EXPECT_EQ(ConvertCodePage("\x8f", CP_OEMCP, CP_ACP), "П");
}

// CharLength gives the byte length of the UTF-8 character at the start, never more than n. A
// malformed or cut character counts as one stray byte: "日" with n = 2 gives 1, and empty input
// with n = 0 gives 0.
TEST(CodePage, CharLengthNeverSplitsOrOverrunsACharacter) {
    const struct { std::string s; size_t n; size_t expected; } cases[] = {
        {"a", 1, 1},
        {"é", 2, 2},
        {"日", 3, 3},
        {"😀", 4, 4},
        {"日", 2, 1},              // limit cuts the character: a stray byte
        {"\x80", 1, 1},            // continuation byte alone
        {"\xe6\x97" "a", 3, 1},    // cut short by an ASCII byte
        {"\xed\xa0\x80", 3, 1},    // surrogate
        {"\xc0\xaf", 2, 1},        // overlong
        {"\xf4\x90\x80\x80", 4, 1},  // beyond U+10FFFF
        {"", 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CharLength(c.s.data(), c.n), c.expected) << c.s;
}

}  // namespace
