/*
 * Checks the error text table. Each code from ERROR_FIRST to ERROR_LAST has an English and a
 * Japanese text, and a flag telling whether its report shows the system error number. Outside that
 * range both texts are empty and the flag is false. Without a language argument, ErrorText follows
 * State().CurrentLanguage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/errors.h"
#include "frame/state.h"
#include "qor/platform/codepage.h"

namespace kelt {
namespace {

// One expected table row; system is the expected result of SystemErrorFlag.
struct TextCase {
    int code;
    const char* english;
    const char* japanese;
    bool system;
};

TEST(ErrorTable, TextsAndFlagsOfSampleCodes) {
    // The samples include codes with empty texts, such as 0x802C, 0x802E and 0x804A; the flag may
    // be set even when both texts are empty.
    const TextCase cases[] = {
        {0x8005, "Not enough disk space for extraction.", "ディスクの空きがありません", false},
        {0x800C, "CRC error.", "ファイルのチェックサムが合っていません", false},
        {0x800D, "Can't open file.", "ファイルを開けませんでした", true},
        {0x8011, "Too many files.\nInformation is uncompelete.", "KELT32.DLL で扱えるファイル数を越えました", false},
        {0x801F, "KELT32.DLL is already running.", "既に KELT32.DLL は動作中です", false},
        {0x8022, "Must call KeltGetFirst().", "KeltGetFirst() が実行されていません", false},
        {0x8025, "Can't create temporary file.", "", true},
        {0x8029, "A ARJ Archive not found.", "書庫ファイルが見つかりません", true},
        {0x802C, "", "", true},
        {0x802D, "Unknown EOF.", "これより後ろのデータが欠落しています", true},
        {0x802E, "", "", false},
        {0x802F, "", "", false},
        {0x8049, "Invalid path", "不正なパスです", false},
        {0x804A, "", "", false},
        {0x804C, "Invalid parameters", "不正な値のパラメータです", false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(ErrorText(c.code, Language::English), c.english);
        EXPECT_STREQ(ErrorText(c.code, Language::Japanese), c.japanese);
        EXPECT_EQ(SystemErrorFlag(c.code), c.system);
    }
}

TEST(ErrorTable, EveryCodeHasATextInBothLanguagesOrNeither) {
    for (int code = ERROR_FIRST; code <= ERROR_LAST; ++code) {
        SCOPED_TRACE(code);
        bool english = std::strlen(ErrorText(code, Language::English)) != 0;
        bool japanese = std::strlen(ErrorText(code, Language::Japanese)) != 0;
        // Codes 0x8025 to 0x8028 have English text only; every other code has both texts or
        // neither.
        bool japaneseMissing = code >= 0x8025 && code <= 0x8028;  // English only
        EXPECT_EQ(japanese, english && !japaneseMissing);
        // Japanese texts are kept in UTF-8.
        EXPECT_TRUE(qor::platform::Utf8ToUtf16(ErrorText(code, Language::Japanese)).has_value());
    }
}

TEST(ErrorTable, OutsideTheTableThereIsNoTextAndNoFlag) {
    // 0x8004 is just below the table and 0x804D just after it; -1 checks a negative code.
    for (int code : {0, 0x8004, 0x804D, -1}) {
        EXPECT_STREQ(ErrorText(code, Language::English), "");
        EXPECT_STREQ(ErrorText(code, Language::Japanese), "");
        EXPECT_FALSE(SystemErrorFlag(code));
    }
}

TEST(ErrorTable, CurrentLanguageChoosesTheTable) {
    // State is global, so the language is saved and restored to keep other tests unaffected.
    Language saved = State().CurrentLanguage;
    State().CurrentLanguage = Language::Japanese;
    EXPECT_STREQ(ErrorText(ERROR_FILE_CRC), "ファイルのチェックサムが合っていません");
    State().CurrentLanguage = Language::English;
    EXPECT_STREQ(ErrorText(ERROR_FILE_CRC), "CRC error.");
    State().CurrentLanguage = saved;
}

}  // namespace
}  // namespace kelt
