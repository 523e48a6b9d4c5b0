/*
 * Builds the two configuration dialog pages from a copy of the stored settings and shows them
 * through the platform UI. It reads the checked controls back into that copy and loops on the
 * button that closed the main page. The caller's settings change only on OK. ConfigDialogCall
 * surrounds this with the running-call guard, call level, InCall and DialogParent bookkeeping. It
 * turns fatal and allocation errors into LastError values and builds the option strings after a
 * successful run. Captions follow the current language.
 */
#include "services/config_dialog.h"

#include "frame/alloc.h"
#include "frame/call_frame.h"
#include "frame/state.h"
#include "services/dialog_font.h"
#include "services/file_layer.h"
#include "services/path_forms.h"

namespace kelt {

namespace ui = qor::platform;
using ui::DialogControl;

namespace {

// Both caption tables are initialised by position, so their entries must follow the order of these
// fields.
struct ConfigTexts {
    const char* mainTitle;
    const char* localTitle;
    const char* directoryGroup;
    const char* absolute;
    const char* relative;
    const char* overwriteGroup;
    const char* assumeYes;
    const char* query;
    const char* assumeNo;
    const char* levelGroup;
    const char* level0;
    const char* level1;
    const char* level2;
    const char* defaultDir;
    const char* extractAttribute;
    const char* junkDirectory;
    const char* localButton;
    const char* saveButton;
    const char* ok;
    const char* cancel;
    const char* matchLevel;
    const char* makeDirectory;
    const char* diskSpace;
    const char* totalBar;
    const char* fvMode;
    const char* useOldLog;
    const char* useMFile;
};

// The entries must stay in ConfigTexts field order; a shifted entry puts a caption on the wrong
// control.
const ConfigTexts kEnglishTexts = {
    "KELT32 Configuration", "KELT32 Local settings",
    "&Directory mode", "&Absolute", "&Relative",
    "&Overwrite", "Assume &YES", "&Query", "Assume &NO",
    "&Bad path check", "Level 0 (No check)", "Level 1 (Base directory)", "Level 2 (Abs. directory)",
    "De&fault directory", "Extract a&ttributes", "&Junk directories",
    "&Local...", "&Save", "&Ok", "&Cancel",
    "&Match full path names", "&Create directories without asking", "Check &disk space",
    "&Total progress bar", "&Easy progress window", "&Old log format", "Write through memory &mapping",
};

const ConfigTexts kJapaneseTexts = {
    "KELT32 設定", "KELT32 詳細設定",
    "ディレクトリ(&D)", "絶対パス(&A)", "相対パス(&R)",
    "上書き(&O)", "全て上書き(&Y)", "確認する(&Q)", "上書きしない(&N)",
    "不正パス検査(&B)", "レベル 0 (検査しない)", "レベル 1 (基準ディレクトリ)", "レベル 2 (絶対ディレクトリ)",
    "既定の解凍先(&F)", "属性を復元する(&T)", "ディレクトリを無視する(&J)",
    "詳細(&L)...", "保存(&S)", "了解(&O)", "中止(&C)",
    "フルパスで照合する(&M)", "ディレクトリを確認なしで作成する(&C)", "ディスクの空きを検査する(&D)",
    "全体の進捗を表示する(&T)", "簡易進捗ウィンドウ(&E)", "旧形式のログ(&O)", "メモリマップで書き込む(&M)",
};

const ConfigTexts& Texts() {
    // Every language other than Japanese gets the English captions.
    return State().CurrentLanguage == Language::Japanese ? kJapaneseTexts : kEnglishTexts;
}

DialogControl Control(DialogControl::Kind kind, int id, const char* text, bool checked = false) {
    DialogControl c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.checked = checked;
    return c;
}

// The result is searched linearly and the first control with the id wins; null when the result
// lacks that id.
const DialogControl* Find(const ui::DialogResult& result, int id) {
    for (const DialogControl& c : result.controls)
        if (c.id == id) return &c;
    return nullptr;
}

void ReadCheck(const ui::DialogResult& result, int id, int32_t& field) {
    // A control missing from the result leaves the field unchanged instead of clearing it.
    if (const DialogControl* c = Find(result, id)) field = c->checked ? 1 : 0;
}

bool Checked(const ui::DialogResult& result, int id) {
    const DialogControl* c = Find(result, id);
    // An absent control counts as unchecked.
    return c && c->checked;
}

void ApplyFont(ui::DialogRequest& request) {
    const DialogFont& font = CurrentDialogFont();
    // Both pages take the same face and point size from the current dialog font.
    request.fontFace = font.face;
    request.fontPointSize = font.pointSize;
}

}  // namespace

ui::DialogRequest MainPageRequest(const StoredSettings& w, ui::HWND owner) {
    const ConfigTexts& t = Texts();
    ui::DialogRequest r;
    r.owner = owner;
    r.title = t.mainTitle;
    r.defaultButton = ui::IDOK;
    auto& c = r.controls;
    // The group and label ids are literal numbers and are never read back from the result.
    c.push_back(Control(DialogControl::Group, 402, t.directoryGroup));
    c.push_back(Control(DialogControl::Radio, IDC_DIR_ABSOLUTE, t.absolute, w.DirectoryAbsolute));
    c.push_back(Control(DialogControl::Radio, IDC_DIR_RELATIVE, t.relative, !w.DirectoryAbsolute));
    c.push_back(Control(DialogControl::Group, 405, t.overwriteGroup));
    c.push_back(Control(DialogControl::Radio, IDC_OW_YES, t.assumeYes, w.OverWriteMode == OverWriteSetting::AssumeYes));
    c.push_back(Control(DialogControl::Radio, IDC_OW_QUERY, t.query, w.OverWriteMode == OverWriteSetting::Query));
    c.push_back(Control(DialogControl::Radio, IDC_OW_NO, t.assumeNo, w.OverWriteMode == OverWriteSetting::AssumeNo));
    c.push_back(Control(DialogControl::Group, 413, t.levelGroup));
    c.push_back(Control(DialogControl::Radio, IDC_LEVEL0, t.level0, w.BadPathLevel == 0));
    c.push_back(Control(DialogControl::Radio, IDC_LEVEL1, t.level1, w.BadPathLevel == 1));
    // The third level button stores 3, matching the levels 0, 1 and 3 that the registry source
    // accepts.
    c.push_back(Control(DialogControl::Radio, IDC_LEVEL3, t.level2, w.BadPathLevel == 3));
    c.push_back(Control(DialogControl::Label, 400, t.defaultDir));
    DialogControl edit = Control(DialogControl::Edit, IDC_DEFAULT_DIR, "");
    // The edit text is cut to kPathMax bytes before display, and again on the way back in
    // ReadMainPage.
    edit.text = w.DefaultDir.substr(0, kPathMax);
    c.push_back(edit);
    c.push_back(Control(DialogControl::Check, IDC_EXTRACT_ATTRIBUTE, t.extractAttribute, w.ExtractAttribute != 0));
    c.push_back(Control(DialogControl::Check, IDC_JUNK_DIRECTORY, t.junkDirectory, w.JunkDirectory != 0));
    c.push_back(Control(DialogControl::Button, IDC_LOCAL_PAGE, t.localButton));
    c.push_back(Control(DialogControl::Button, IDC_SAVE, t.saveButton));
    c.push_back(Control(DialogControl::Button, ui::IDOK, t.ok));
    c.push_back(Control(DialogControl::Button, ui::IDCANCEL, t.cancel));
    ApplyFont(r);
    return r;
}

ui::DialogRequest LocalPageRequest(const StoredSettings& w, ui::HWND owner) {
    const ConfigTexts& t = Texts();
    ui::DialogRequest r;
    r.owner = owner;
    r.title = t.localTitle;
    r.defaultButton = ui::IDOK;
    auto& c = r.controls;
    c.push_back(Control(DialogControl::Check, IDC_MATCH_LEVEL, t.matchLevel, w.MatchLevel != 0));
    c.push_back(Control(DialogControl::Check, IDC_MAKE_DIRECTORY, t.makeDirectory, w.MakeDirectoryMode != 0));
    c.push_back(Control(DialogControl::Check, IDC_DISK_SPACE, t.diskSpace, w.DiskSpaceCheck != 0));
    c.push_back(Control(DialogControl::Check, IDC_TOTAL_BAR, t.totalBar, w.TotalBar != 0));
    c.push_back(Control(DialogControl::Check, IDC_FV_MODE, t.fvMode, w.FVMode != 0));
    c.push_back(Control(DialogControl::Check, IDC_USE_OLD_LOG, t.useOldLog, w.UseOldLog != 0));
    c.push_back(Control(DialogControl::Check, IDC_USE_MFILE, t.useMFile, w.UseMFile != 0));
    c.push_back(Control(DialogControl::Button, ui::IDOK, t.ok));
    c.push_back(Control(DialogControl::Button, ui::IDCANCEL, t.cancel));
    ApplyFont(r);
    return r;
}

void ReadMainPage(const ui::DialogResult& result, StoredSettings& w) {
    // Each radio group is tried in order; if no button in it reports checked, the setting keeps
    // its value.
    if (Checked(result, IDC_DIR_ABSOLUTE)) w.DirectoryAbsolute = true;
    else if (Checked(result, IDC_DIR_RELATIVE)) w.DirectoryAbsolute = false;
    if (Checked(result, IDC_OW_YES)) w.OverWriteMode = OverWriteSetting::AssumeYes;
    else if (Checked(result, IDC_OW_QUERY)) w.OverWriteMode = OverWriteSetting::Query;
    else if (Checked(result, IDC_OW_NO)) w.OverWriteMode = OverWriteSetting::AssumeNo;
    if (Checked(result, IDC_LEVEL0)) w.BadPathLevel = 0;
    else if (Checked(result, IDC_LEVEL1)) w.BadPathLevel = 1;
    else if (Checked(result, IDC_LEVEL3)) w.BadPathLevel = 3;
    ReadCheck(result, IDC_EXTRACT_ATTRIBUTE, w.ExtractAttribute);
    ReadCheck(result, IDC_JUNK_DIRECTORY, w.JunkDirectory);
    if (const DialogControl* edit = Find(result, IDC_DEFAULT_DIR))
        w.DefaultDir = NormalisePath(edit->text.substr(0, kPathMax));
}

void ReadLocalPage(const ui::DialogResult& result, StoredSettings& w) {
    ReadCheck(result, IDC_MATCH_LEVEL, w.MatchLevel);
    ReadCheck(result, IDC_MAKE_DIRECTORY, w.MakeDirectoryMode);
    ReadCheck(result, IDC_DISK_SPACE, w.DiskSpaceCheck);
    ReadCheck(result, IDC_TOTAL_BAR, w.TotalBar);
    ReadCheck(result, IDC_FV_MODE, w.FVMode);
    ReadCheck(result, IDC_USE_OLD_LOG, w.UseOldLog);
    ReadCheck(result, IDC_USE_MFILE, w.UseMFile);
}

int RunConfigDialog(StoredSettings& settings, ui::HWND owner) {
    // Working on a copy means a cancel leaves the caller's settings exactly as they were.
    StoredSettings working = settings;
    for (;;) {
        ui::DialogResult result = ui::Ui().dialog(MainPageRequest(working, owner));
        // The main page is read before the button is checked, so its edits carry into the local
        // page, a save, or OK.
        ReadMainPage(result, working);
        switch (result.button) {
            case IDC_LOCAL_PAGE: {
                // The local page starts from another copy, so its changes reach working only when
                // that page ends with OK.
                StoredSettings local = working;
                ui::DialogResult page = ui::Ui().dialog(LocalPageRequest(local, owner));
                if (page.button == ui::IDOK) {
                    ReadLocalPage(page, local);
                    working = local;
                }
                break;
            }
            case IDC_SAVE:
                // Saving writes the working copy out but keeps the dialog open; the caller's
                // settings change only on OK, so a later cancel leaves already saved values
                // stored.
                WriteStoredSettings(working);
                break;
            case ui::IDOK:
                settings = working;
                // The file layer's mapping and flushing switches follow the settings just
                // accepted.
                SetFileLayerOptions(settings.UseMFile != 0, settings.FlushBuffer != 0);
                return 1;
            default:
                // Cancel, and any button id not listed above, ends the dialog with 0 and discards
                // the working copy.
                return 0;
        }
    }
}

int ConfigDialogCall(ui::HWND owner, std::string* optionString, std::u16string* optionStringW) {
    // A second call while one is running is reported as busy and goes no further.
    if (RefuseWhileRunning()) return ReportBusy("KeltConfigDialog");
    RaiseCallLevel();
    LibraryState& state = State();
    state.InCall = true;
    state.DialogParent = owner;
    int result = 0;
    try {
        // The options are reset and rebuilt from the current settings before the dialog runs.
        Options().Reset();
        ApplySettings(CurrentSettings(), Options(), true);
        result = RunConfigDialog(CurrentSettings(), owner);
    } catch (const FatalError& error) {
        result = 0;
        // A fatal error stores only its code; LastSystemError keeps whatever it held.
        state.LastError = static_cast<uint32_t>(error.code());
    } catch (const std::bad_alloc&) {
        result = 0;
        state.SetError(ERROR_MORE_HEAP_MEMORY, SYSERR_NOT_ENOUGH_MEMORY);
    }
    // This bookkeeping runs both after a normal return and after either caught error.
    state.InCall = false;
    state.DialogParent = 0;
    LowerCallLevel();
    // The option strings are built only after OK, and each is written only when its pointer is
    // given.
    if (result != 0) {
        if (optionString) *optionString = BuildOptionString(CurrentSettings());
        if (optionStringW) *optionStringW = BuildOptionStringW(CurrentSettings());
    }
    return result;
}

}  // namespace kelt
