/*
 * Holds the English and Japanese tables and hands out their texts by language. The current
 * language is read from State().CurrentLanguage on every call, so a change of language takes
 * effect at the next lookup. Message texts go through MessageText, which range-checks the index,
 * and dialog resource names go through CurrentLanguageTable.
 */
#include "services/language.h"

#include "frame/state.h"

namespace kelt {

namespace {

// Each array is indexed by the value of its enumeration, so every font, resource and message must
// sit at the position of its Msg or DialogResource enumerator. Adding or dropping one entry shifts
// every later text. The texts are printf formats, so callers pass arguments matching these
// specifiers.
const LanguageTable kEnglish = {
    Language::English,
    1033,
    {"MS Sans Serif", "MS Sans Serif"},
    {"Kelt32Dlg1_E", "Kelt32Dlg2_E", "Kelt32Dlg3_E", "Kelt32Dlg4_E", "Kelt32OWDlg_E", "Kelt32MDDlg_E",
     "Kelt32APDlg_E", "Kelt32BPDlg_E", "Kelt32EEDlg_E"},
    {
        ", at position %9ld ",
        "Archive created: %s",
        ", modified: %s",
        "Can't open %-25s",
        "  : Can't create directory.",
        "CRC error!%s",
        "  Binary file!",
        "File is password encrypted, error %d, ",
        "%sFound %5d error(s)!%s",
        "Extracting %-25s to %-25s",
        "Extracting %-25s",
        "%-25s exists, ",
        "%-25s is same or newer, ",
        "%-25s does not exists, ",
        "%-25s is same or older, ",
        "%-25s is same, ",
        "%5d file(s)%s",
        "Continued on next volume, ",
        "Not enough disk space for extraction. Overflow by over %lu bytes.%s",
        "Not enough disk space, ",
        "Processing archive: %s%s",
        "%-25s read only file, ",
        "Skipped %-25s%s",
        "%-25s special attribute, ",
        "Testing    %-25s",
        "Unsupported method: %d, ",
        "Unsupported file type: %d, ",
        "Unsupported version: %d, ",
        "%-25s user skip, ",
        "%-25s can't write, ",
        "%-25s invalid path, ",
        "%-25s executable file, ",
        "Append write? '%s'",
        "Multi volume archive",
        "KELT32 Warning report",
        "KELT32 Error report",
        "Not enoough disk space for %s%sContinue?",
        "%s is same or newer, %sOverwrite?",
        "%s is read only, %sOverwrite?",
        "CRC Error!%sDelete %s?",
        "Delete File",
        "CRC Error.%s%s is broken.",
        "CRC Error report",
        "Invalid Huffman CODE",
        "[%s]\r\nThis Member is damaged\r\nSkip extracting this file.\r\n",
        "OK to process next volume?(%d)",
        "Cancel extracting multivolume File%s",
        "Can't open file %s",
        "Multi volume file",
        "Enter new filename?",
        "Change file name",
        "%s, Create this directory?",
        "Contine",
        "Continue Process?",
        "(standard)",
        "[%s]\r\nInvalid path.  Change it?",
        "The Member(s) that has absolute path is contained the archive.\r\nAssume relative path?",
        "[%s]\r\nThe Member is a executable file.  Proceed?",
    },
};

// Mirrors kEnglish entry for entry. Each translated message must keep the same conversion
// specifiers in the same order as its English twin (for example one %9ld in AtPosition), because
// the same arguments are passed whichever table is chosen.
const LanguageTable kJapanese = {
    Language::Japanese,
    1041,
    {"ＭＳ ゴシック", "ＭＳ Ｐゴシック"},
    {"Kelt32Dlg1_J", "Kelt32Dlg2_J", "Kelt32Dlg3_J", "Kelt32Dlg4_J", "Kelt32OWDlg_J", "Kelt32MDDlg_J",
     "Kelt32APDlg_J", "Kelt32BPDlg_J", "Kelt32EEDlg_J"},
    {
        ",%9ld bytes 目から解凍を行います。",
        "Archive created: %s",
        ", %s に変更されました。",
        "ファイルが開けません。%-25s",
        "  : ディレクトリが作成できません",
        "CRC error!%s",
        "  MS-DOS で作成されたバイナリファイルではありません。",
        "書庫はパスワードで保護されています。error %d, ",
        "%s%5d 個のエラーが発生しました。%s",
        "Extracting %-25s to %-25s",
        "Extracting %-25s",
        "%-25s 同名のファイルがあります, ",
        "%-25s 最新のファイルが存在, ",
        "%-25s ファイルが存在しません, ",
        "%-25s 古いファイルが存在, ",
        "%-25s 同じファイルがあります, ",
        "%5d file(s)%s",
        "次の書庫に継続します, ",
        "解凍のためのディスクの空きが %lu bytes 足りません。%s",
        "ディスクが満杯, ",
        "Processing archive: %s%s",
        "%-25s 書き込み禁止, ",
        "Skipped %-25s%s",
        "%-25s 特殊な属性のファイル, ",
        "Testing    %-25s",
        "未対応の圧縮法: %d, ",
        "未対応のファイル属性: %d, ",
        "未対応のバージョン: %d, ",
        "%-25s ユーザによりスキップ, ",
        "%-25s ファイルに書き込めません, ",
        "%-25s 不正なパスです, ",
        "%-25s 実行可能ファイルです, ",
        "%s をマルチボリュームファイルとして追加解凍しますか？",
        "マルチボリュームファイル",
        "KELT32 警告",
        "KELT32 エラー報告",
        "%s を解凍するための空きがありません%s処理を続けますか？",
        "%s は既に存在しています。%s上書きしますか？",
        "%s はリードオンリーです。%s上書きしますか？",
        "CRC エラーです。%s%s は完全ではありません。削除しますか？",
        "削除確認",
        "CRC エラーです。%s%s は完全ではありません。",
        "CRC エラー確認",
        "ハフマンコード不良警告",
        "[%s]\r\nハフマンコードが壊れている格納ファ\r\nイルが存在しますが，継続指定となっ\r\nていますので，書庫の読み込みを続け\r\nます。\r\n",
        "次の書庫ファイルを処理しますか？(%d)\r\nＦＤの場合はディスクをセットしてください。",
        "ユーザーによりマルチボリュームファイルの%s解凍が中止されました。%s",
        "ファイルを開けません %s",
        "マルチボリューム",
        "ファイル名を変更しますか？",
        "ファイル名変更確認",
        "%s\r\n　ディレクトリが存在しません。\r\n　作成しますか？",
        "処理続行確認",
        "処理を続行しますか？",
        "(標準)",
        "[%s]\r\n不正なパスです。パスを変更しますか？",
        "絶対パスのメンバが存在しますが，相対パスとみなして解凍しますか？",
        "[%s]\r\n実行可能ファイルです。解凍しますか？",
    },
};

}  // namespace

// Only Japanese selects kJapanese; English and any other Language value fall back to kEnglish.
const LanguageTable& LanguageTableFor(Language language) {
    return language == Language::Japanese ? kJapanese : kEnglish;
}

const LanguageTable& CurrentLanguageTable() { return LanguageTableFor(State().CurrentLanguage); }

// Reads the language on each call rather than caching a table, so a text fetched after a language
// switch comes from the new table.
const char* MessageText(Msg id) { return MessageText(id, State().CurrentLanguage); }

const char* MessageText(Msg id, Language language) {
    // A negative id becomes a huge size_t here, so the single upper-bound test below also rejects
    // it.
    size_t i = static_cast<size_t>(id);
    // Msg::Count and anything past it yield an empty string rather than an out-of-range read, so a
    // caller can always format or print the result.
    if (i >= kMessageCount) return "";
    return LanguageTableFor(language).messages[i];
}

// Unlike MessageText, this indexes the resources array directly with the enumerator's value and
// always uses the current language's table.
const char* DialogResourceName(DialogResource resource) {
    return CurrentLanguageTable().resources[static_cast<size_t>(resource)];
}

}  // namespace kelt
