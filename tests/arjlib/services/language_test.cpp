/*
 * Checks the English and Japanese message tables. Each message id below kMessageCount has text in
 * both languages. The Japanese text is valid UTF-8, and both texts take the same printf
 * conversions in the same order, so one argument list fits either language. Conversions pulls out
 * each conversion, with its 'l' modifiers, and ignores flags and width. A second test pins some
 * entries, a font face and dialog resource names by exact value.
 */
#include "services/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qor/platform/codepage.h"

namespace kelt {
namespace {

// The conversions of a printf format, in order ("s", "d", "ld", "lu").
std::vector<std::string> Conversions(const char* format) {
    std::vector<std::string> out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        // "%%" is a literal percent sign, not a conversion.
        if (*p == '%') continue;
        while (*p == '-' || (*p >= '0' && *p <= '9')) ++p;
        std::string conv;
        while (*p == 'l') conv += *p++;
        conv += *p;
        out.push_back(conv);
    }
    return out;
}

TEST(Language, BothTablesAreCompleteAndTakeTheSameArguments) {
    for (size_t i = 0; i < kMessageCount; ++i) {
        Msg id = static_cast<Msg>(i);
        const char* en = MessageText(id, Language::English);
        const char* ja = MessageText(id, Language::Japanese);
        ASSERT_NE(en, nullptr);
        ASSERT_NE(ja, nullptr);
        // Utf8ToUtf16 gives no value for bytes that are not valid UTF-8.
        EXPECT_TRUE(qor::platform::Utf8ToUtf16(ja).has_value()) << "not UTF-8: message " << i;
        auto e = Conversions(en), j = Conversions(ja);
        // The two known differences: the Japanese next-volume question shows
        // the number only (as does the English), and the multi-volume cancel
        // message uses its line-end argument twice.
        if (id == Msg::CancelMultiVolume) {
            EXPECT_EQ(e, (std::vector<std::string>{"s"}));
            EXPECT_EQ(j, (std::vector<std::string>{"s", "s"}));
            continue;
        }
        EXPECT_EQ(e, j) << "message " << i << ": " << en << " / " << ja;
    }
}

TEST(Language, KnownEntriesSitAtTheirPlaces) {
    EXPECT_STREQ(MessageText(Msg::AtPosition, Language::English), ", at position %9ld ");
    EXPECT_STREQ(MessageText(Msg::ErrorCaption, Language::English), "KELT32 Error report");
    EXPECT_STREQ(MessageText(Msg::ErrorCaption, Language::Japanese), "KELT32 エラー報告");
    EXPECT_STREQ(MessageText(Msg::StandardClass, Language::Japanese), "(標準)");
    EXPECT_STREQ(MessageText(Msg::ExecutableQuestion, Language::English),
                 "[%s]\r\nThe Member is a executable file.  Proceed?");
    const LanguageTable& ja = LanguageTableFor(Language::Japanese);
    EXPECT_EQ(ja.languageId, 1041u);
    EXPECT_STREQ(ja.fontFaces[1], "ＭＳ Ｐゴシック");
    EXPECT_STREQ(ja.resources[static_cast<size_t>(DialogResource::Executable)], "Kelt32EEDlg_J");
    EXPECT_STREQ(LanguageTableFor(Language::English).resources[static_cast<size_t>(DialogResource::InvalidPath)],
                 "Kelt32BPDlg_E");
}

}  // namespace
}  // namespace kelt
