// Error texts of both languages and the system-error flag, indexed by
// code - 0x8005. An empty text means the code has no text in that language.
#include "frame/errors.h"

#include "frame/state.h"

namespace kelt {
namespace {

// One row per code: its English text, its Japanese text, and whether an error report of it appends
// the system error number.
struct ErrorEntry {
    const char* english;
    const char* japanese;
    // Read by SystemErrorFlag; when it is true, ReportErrorEx adds " : " followed by
    // LastSystemError to both the caption and the output line.
    bool systemError;
};

// Row i belongs to code 0x8005 + i, so the rows must stay in the order of the constants in
// errors.h. The comment on each row names its code. Missing texts are empty strings rather than
// null, which lets ErrorText return every row's pointer as it is. For example, 0x8025 to 0x8028
// have English texts only, so in Japanese they yield "". Codes 0x802C, 0x802E, 0x802F and 0x804A
// have no text in either language.
constexpr ErrorEntry ErrorTextTable[] = {
    /* 0x8005 */ {"Not enough disk space for extraction.", "ディスクの空きがありません", false},
    /* 0x8006 */ {"Read only file.", "上書きしようとしているファイルはリードオンリーです", false},
    /* 0x8007 */ {"Break signaled by user.", "ユーザーによって解凍をスキップされました", false},
    /* 0x8008 */ {"Unknown file type.", "格納ファイルが MS-DOS で扱える形式ではありません", false},
    /* 0x8009 */ {"Unknown method.", "KELT32.DLL で扱えない圧縮形式で格納されています", false},
    /* 0x800A */ {"File is password encrypted.", "格納ファイルにはパスワードがかかっています", false},
    /* 0x800B */ {"Unknown version.", "KELT32.DLL で扱えないバージョンの ARJ.EXE で圧縮されています", false},
    /* 0x800C */ {"CRC error.", "ファイルのチェックサムが合っていません", false},
    /* 0x800D */ {"Can't open file.", "ファイルを開けませんでした", true},
    /* 0x800E */ {"Newer or same file exists.", "新しいファイルが既に存在しています", false},
    /* 0x800F */ {"No file exists.", "同名のファイルが存在していません", false},
    /* 0x8010 */ {"Already exists.", "既にファイルが存在しています", false},
    /* 0x8011 */ {"Too many files.\nInformation is uncompelete.", "KELT32.DLL で扱えるファイル数を越えました", false},
    /* 0x8012 */ {"Can't create directory.", "ディレクトリが作成できません", true},
    /* 0x8013 */ {"Can't write file.", "書き込みエラーが生じました", true},
    /* 0x8014 */ {"Bad huffman code.", "格納ファイルのハフマンコードが壊れています", false},
    /* 0x8015 */ {"Invalid comment header.", "書庫ファイルのコメントヘッダが壊れています", false},
    /* 0x8016 */ {"Header CRC error.", "書庫ファイルのヘッダの CRC エラーです", false},
    /* 0x8017 */ {"Bad header.", "書庫ファイルのヘッダが壊れています", false},
    /* 0x8018 */ {"Can't open a ARJ archive.", "書庫ファイルを開く事ができません", true},
    /* 0x8019 */ {"Must specify a ARJ archive.", "書庫ファイルが指定されていません", false},
    /* 0x801A */ {"Can't read file.", "ファイルの読み込み時に読み込みエラーが生じました", true},
    /* 0x801B */ {"Invalid a ARJ archive.", "指定された書庫ファイルは ARJ 形式ではありません", false},
    /* 0x801C */ {"Bad command.", "コマンド指定が間違っています", false},
    /* 0x801D */ {"Heap memory overflow.", "作業用のヒープメモリが不足しています", false},
    /* 0x801E */ {"Memory overflow.", "結果を返す為のグローバルメモリが不足しています", false},
    /* 0x801F */ {"KELT32.DLL is already running.", "既に KELT32.DLL は動作中です", false},
    /* 0x8020 */ {"Break signaled.", "ユーザーによって中断されました", false},
    /* 0x8021 */ {"Bad HARC handle.", "HARC が不正かオープンされていません", false},
    /* 0x8022 */ {"Must call KeltGetFirst().", "KeltGetFirst() が実行されていません", false},
    /* 0x8023 */ {"Not supported API.", "KELT32.DLL では書庫操作はサポートされていません", false},
    /* 0x8024 */ {"Invalid date string.", "日付及び時間指定の書式が間違っています", false},
    /* 0x8025 */ {"Can't create temporary file.", "", true},
    /* 0x8026 */ {"Path name is too long.", "", false},
    /* 0x8027 */ {"A ARJ archive is read only.", "", false},
    /* 0x8028 */ {"Same name files in another path.", "", false},
    /* 0x8029 */ {"A ARJ Archive not found.", "書庫ファイルが見つかりません", true},
    /* 0x802A */ {"Can't read a response file.", "レスポンスファイルを読めません", true},
    /* 0x802B */ {"Must specify file name.", "ファイル名を指定してください", false},
    /* 0x802C */ {"", "", true},
    /* 0x802D */ {"Unknown EOF.", "これより後ろのデータが欠落しています", true},
    /* 0x802E */ {"", "", false},
    /* 0x802F */ {"", "", false},
    /* 0x8030 */ {"File accessing is prohibited.", "ファイルへのアクセスが許可されていません", true},
    /* 0x8031 */ {"Listed file not found.", "ファイルが見つかりません", true},
    /* 0x8032 */ {"Log File ERROR.", "ログファイルのエラーです", true},
    /* 0x8033 */ {"Device not found.", "デバイスにアクセスできません", false},
    /* 0x8034 */ {"Can't get attributes.", "ファイル属性を取得できません", true},
    /* 0x8035 */ {"Can't set attributes.", "ファイル属性の設定ができません", true},
    /* 0x8036 */ {"Can't get file informations.", "ファイル情報が取得できません", true},
    /* 0x8037 */ {"Can't get file pointer.", "ファイル・ポインタの取得ができません", true},
    /* 0x8038 */ {"Can't set file pointer.", "ファイル・ポインタの設定ができません", true},
    /* 0x8039 */ {"Can't convert time.", "タイムスタンプの変換ができません", true},
    /* 0x803A */ {"Can't get time.", "タイムスタンプを取得できません", true},
    /* 0x803B */ {"Can't set time.", "タイムスタンプの設定ができません", true},
    /* 0x803C */ {"Can't close a file.", "ファイルを閉じることができませんでした", true},
    /* 0x803D */ {"Heap memory error.", "ヒープメモリのエラーです", false},
    /* 0x803E */ {"Invalid Handle.", "ハンドルの異常です", true},
    /* 0x803F */ {"Invalid time.", "タイムスタンプの範囲エラーです", false},
    /* 0x8040 */ {"Making archive file is failed.", "書庫の作成に失敗しました", false},
    /* 0x8041 */ {"Path name do not confirm to header.", "パス名とヘッダが適合しません", false},
    /* 0x8042 */ {"Unexpected EOF.", "ヘッダ情報が欠落しています", false},
    /* 0x8043 */ {"Invalid end mark.", "不正なエンドマークです", false},
    /* 0x8044 */ {"Involved archive.", "他の書庫に格納されている ARJ 書庫です", false},
    /* 0x8045 */ {"No end mark.", "エンドマークが存在しません", false},
    /* 0x8046 */ {"Invalid header size.", "ヘッダサイズが不正です", false},
    /* 0x8047 */ {"Header is unknown level.", "未対応のヘッダ形式です", false},
    /* 0x8048 */ {"Packed file is broken.", "格納ファイルが壊れています", false},
    /* 0x8049 */ {"Invalid path", "不正なパスです", false},
    /* 0x804A */ {"", "", false},
    /* 0x804B */ {"Executable file.", "実行可能ファイルです", false},
    /* 0x804C */ {"Invalid parameters", "不正な値のパラメータです", false},
};
// Checks at build time that the table has 0x804C - 0x8005 + 1 = 72 rows, so a constant added at
// either end without a row fails to compile. A row inserted in the middle is not caught here.
static_assert(sizeof(ErrorTextTable) / sizeof(ErrorTextTable[0]) == ERROR_LAST - ERROR_FIRST + 1);

}  // namespace

const char* ErrorText(int code, Language language) {
    // The range test comes before indexing, so no code reads outside the table; any code outside
    // 0x8005..0x804C, including 0, gives "".
    if (!IsErrorCode(code)) return "";
    // For example, 0x800C - 0x8005 = 7 selects the eighth row, "CRC error.".
    const ErrorEntry& entry = ErrorTextTable[code - ERROR_FIRST];
    // Every language other than Japanese gets the English text.
    return language == Language::Japanese ? entry.japanese : entry.english;
}

// Reads CurrentLanguage from the state on each call, so switching the language changes the text of
// reports from then on.
const char* ErrorText(int code) { return ErrorText(code, State().CurrentLanguage); }

// Out-of-range codes give false without indexing. For example, 0x800D gives true, so its report
// shows "(on op : N)".
bool SystemErrorFlag(int code) { return IsErrorCode(code) && ErrorTextTable[code - ERROR_FIRST].systemError; }

}  // namespace kelt
