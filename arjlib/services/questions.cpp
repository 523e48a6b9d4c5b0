/*
 * Asks the extraction's questions through the user-interface service. QuestionRequest builds a
 * radio-button dialog from per-language tables, and RunQuestion turns the result into one choice
 * id. Each Ask function then maps that id to kAnswerYes or kAnswerNo and stores any "all" answer
 * in AnswerState or in CommandOptions. Stored answers persist until ResetAnswers, so later calls
 * can answer without a dialog. RunQuestion clears the cancel flag before each dialog, and every
 * caller reads it right after. Some callers turn cancel into a fatal error; others turn it into a
 * no.
 */
#include "services/questions.h"

#include "frame/fatal.h"
#include "frame/output_text.h"
#include "frame/shown_path.h"
#include "frame/state.h"
#include "qor/platform/fs.h"
#include "services/dialog_font.h"
#include "services/directories.h"
#include "services/language.h"
#include "services/path_forms.h"
#include "services/text_format.h"

namespace kelt {

namespace ui = qor::platform;
using ui::DialogControl;

namespace {

constexpr size_t kCommentMax = 2149;

// choices[0..3] become radio ids 21 to 24, and a null entry gets no control. defaultChoice is one
// of those ids.
struct QuestionTexts {
    const char* title;
    const char* choices[4];
    int defaultChoice;
    bool choice3Enabled;
    bool choice4Shown;  // false: hidden and disabled; the create-directory dialog has none
};

// questions is indexed by the QuestionKind value, so its rows must follow that enum's order.
struct DialogTexts {
    QuestionTexts questions[6];
    const char* group;
    const char* ok;
    const char* cancel;
    const char* commentTitle;
};

// Invalid path disables choice 3. Absolute path and Create Directory hide choice 4. Executable
// defaults to 22, its skip choice.
const DialogTexts kEnglishDialogs = {
    {
        {"Overwrite", {"Over&Write", "&Skip", "Overwrite &All", "S&Kip all"}, 21, true, true},
        {"Overwrite", {"Over&Write", "&Skip", "Overwrite &All", "S&Kip all"}, 21, true, true},
        {"Invalid path", {"&Change and extract", "&Skip", "Change &All", "S&Kip all"}, 21, false, true},
        {"Absolute path",
         {"Assume &Relative path", "Assume &Invalid path", "Assume &Absolute path", "S&Kip all"}, 21, true, false},
        {"Executable file", {"&Extract", "&Skip", "Extract &All", "S&Kip all"}, 22, true, true},
        {"Create Directory", {"&Create", "&Bit create", "&All create", nullptr}, 21, true, false},
    },
    "&Process", "&Ok", "&Cancel", "Comment",
};

// Only the texts differ from the English table; the defaults and flags must stay the same so both
// languages give the same answers.
const DialogTexts kJapaneseDialogs = {
    {
        {"上書き確認", {"上書き(&W)", "上書きしない(&N)", "全て上書き(&A)", "全て無視(&H)"}, 21, true, true},
        {"上書き確認", {"上書き(&W)", "上書きしない(&N)", "全て上書き(&A)", "全て無視(&H)"}, 21, true, true},
        {"不正パス確認", {"変更して解凍(&C)", "解凍しない(&N)", "全て変更(&A)", "全て無視(&H)"}, 21, false, true},
        {"絶対パス確認",
         {"相対パスとして扱う(&R)", "不正パスとして扱う(&B)", "絶対パスとして扱う(&A)", "全て無視(&H)"}, 21, true,
         false},
        {"実行可能ファイル確認", {"解凍する(&E)", "解凍しない(&N)", "全て解凍(&A)", "全て無視(&H)"}, 22, true, true},
        {"ディレクトリの作成", {"作成する(&M)", "作成しない(&N)", "以降全て作成(&A)", nullptr}, 21, true, false},
    },
    "処理(&P)", "了解(&O)", "中止(&C)", "コメント",
};

// Chosen on every call, so a language change applies to the next dialog.
const DialogTexts& Dialogs() {
    return State().CurrentLanguage == Language::Japanese ? kJapaneseDialogs : kEnglishDialogs;
}

DialogControl Control(DialogControl::Kind kind, int id, const char* text) {
    DialogControl c;
    c.kind = kind;
    c.id = id;
    // A null text becomes an empty string.
    c.text = text ? text : "";
    return c;
}

void BeepIfAsked() {
    if (Options().Beep) ui::Ui().beep(ui::MB_ICONQUESTION);
}

ui::HWND DialogOwner() { return State().DialogParent; }

// The checked choice after OK, or 0 after Cancel.
int RunQuestion(QuestionKind kind, const std::string& text) {
    // The beep and the cancel reset come before the dialog, so a stored cancel never outlives one
    // question.
    BeepIfAsked();
    Answers().cancel = false;
    ui::DialogRequest request = QuestionRequest(kind, text);
    ui::DialogResult result = ui::Ui().dialog(request);
    // Any button other than OK, including closing the dialog, counts as cancel.
    if (result.button != ui::IDOK) {
        Answers().cancel = true;
        return 0;
    }
    // The reported radio is used first. Next comes any checked radio in the returned controls, the
    // last one winning. The kind's default is the last resort.
    int choice = result.checkedRadio;
    if (choice == 0) {
        for (const DialogControl& c : result.controls)
            if (c.kind == DialogControl::Radio && c.checked) choice = c.id;
    }
    // For example, the invalid path dialog returning 23, which its request disables, ends up as
    // 21.
    if (choice == 0) choice = Dialogs().questions[static_cast<int>(kind)].defaultChoice;
    // A choice the dialog does not offer counts as its default.
    for (const DialogControl& c : request.controls)
        if (c.id == choice && (!c.enabled || !c.visible))
            choice = Dialogs().questions[static_cast<int>(kind)].defaultChoice;
    return choice;
}

// 21 and 23 give 6; 22, 24 and the 0 of a cancelled dialog give 7.
int YesNo(int choice) { return (choice == IDC_CHOICE_1 || choice == IDC_CHOICE_3) ? kAnswerYes : kAnswerNo; }

}  // namespace

AnswerState& Answers() { return PartOf(State().Call.Answers); }
// The whole call state is replaced by a default one, not only the answers.
void ResetAnswers() { State().Call = CallState{}; }

ui::DialogRequest QuestionRequest(QuestionKind kind, const std::string& text) {
    const DialogTexts& d = Dialogs();
    const QuestionTexts& q = d.questions[static_cast<int>(kind)];
    ui::DialogRequest r;
    r.owner = DialogOwner();
    r.title = q.title;
    r.text = text;
    r.defaultButton = ui::IDOK;
    r.controls.push_back(Control(DialogControl::Label, IDC_QUESTION_TEXT, text.c_str()));
    r.controls.push_back(Control(DialogControl::Group, IDC_QUESTION_GROUP, d.group));
    // For InvalidPath, the result is a label, a group, four radios with 21 checked and 23
    // disabled, then OK and Cancel.
    for (int i = 0; i < 4; ++i) {
        if (!q.choices[i]) continue;
        DialogControl c = Control(DialogControl::Radio, IDC_CHOICE_1 + i, q.choices[i]);
        c.checked = c.id == q.defaultChoice;
        if (i == 2) c.enabled = q.choice3Enabled;
        if (i == 3) c.enabled = c.visible = q.choice4Shown;
        r.controls.push_back(c);
    }
    r.controls.push_back(Control(DialogControl::Button, ui::IDOK, d.ok));
    r.controls.push_back(Control(DialogControl::Button, ui::IDCANCEL, d.cancel));
    const DialogFont& font = CurrentDialogFont();
    r.fontFace = font.face;
    r.fontPointSize = font.pointSize;
    return r;
}

int AskOverwrite(const std::string& text) {
    // A recorded skip-all answers before any beep or dialog. YesOverwrite, set by "Overwrite All",
    // is read by callers and not here.
    if (Answers().overwriteSkipAll) return kAnswerNo;
    int choice = RunQuestion(QuestionKind::Overwrite, text);
    if (Answers().cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "OverWriteMessage");
    if (choice == IDC_CHOICE_3) Options().YesOverwrite = 1;
    if (choice == IDC_CHOICE_4) Answers().overwriteSkipAll = true;
    return YesNo(choice);
}

// Read-only plus archive gives "r--a", so the subject reads "path [r--a]".
std::string ReadOnlyQuestionText(const std::string& path, uint32_t attributes) {
    std::string letters = "----";
    if (attributes & ui::FILE_ATTRIBUTE_READONLY) letters[0] = 'r';
    if (attributes & ui::FILE_ATTRIBUTE_HIDDEN) letters[1] = 'h';
    if (attributes & ui::FILE_ATTRIBUTE_SYSTEM) letters[2] = 's';
    if (attributes & ui::FILE_ATTRIBUTE_ARCHIVE) letters[3] = 'a';
    std::string subject = ShownPath(path) + " [" + letters + "]";
    return FormatText(MessageText(Msg::ReadOnlyQuestion), subject.c_str(), "\r\n");
}

int AskReadOnly(const std::string& path, uint32_t attributes) {
    CommandOptions& o = Options();
    // The stored answer and MessageBoxes are checked before any dialog, so with message boxes off
    // the answer is no without asking.
    if (o.YesReadOnly == ReadOnlyAnswer::Overwrite) return kAnswerYes;
    if (o.YesReadOnly == ReadOnlyAnswer::Keep) return kAnswerNo;
    if (!o.MessageBoxes) return kAnswerNo;
    int choice = RunQuestion(QuestionKind::ReadOnly, ReadOnlyQuestionText(path, attributes));
    if (Answers().cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "OWReadOnlyMessage");
    if (choice == IDC_CHOICE_3) o.YesReadOnly = ReadOnlyAnswer::Overwrite;
    if (choice == IDC_CHOICE_4) o.YesReadOnly = ReadOnlyAnswer::Keep;
    return YesNo(choice);
}

int AskInvalidPath(const std::string& memberPath) {
    if (Answers().invalidPathSkipAll) return kAnswerNo;
    int choice = RunQuestion(QuestionKind::InvalidPath, FormatText(MessageText(Msg::InvalidPathQuestion), memberPath.c_str()));
    // Cancel answers no without a fatal error; the cancel flag stays set for the caller.
    if (Answers().cancel) return kAnswerNo;
    if (choice == IDC_CHOICE_4) Answers().invalidPathSkipAll = true;
    return YesNo(choice);
}

int AskAbsolutePath() {
    // Once answered, the stored answer decides. Relative and Absolute both give yes, so callers
    // read absolutePath to tell them apart.
    switch (Answers().absolutePath) {
        case AbsolutePathAnswer::Relative:
        case AbsolutePathAnswer::Absolute: return kAnswerYes;
        case AbsolutePathAnswer::Invalid: return kAnswerNo;
        case AbsolutePathAnswer::NotAsked: break;
    }
    int choice = RunQuestion(QuestionKind::AbsolutePath, MessageText(Msg::AbsolutePathQuestion));
    if (Answers().cancel) {
        // Storing Invalid stops the question from coming back. Unlike choice 22, it leaves
        // PathCheckLevel alone.
        Answers().absolutePath = AbsolutePathAnswer::Invalid;
        return kAnswerNo;
    }
    switch (choice) {
        case IDC_CHOICE_2:
            Answers().absolutePath = AbsolutePathAnswer::Invalid;
            Options().PathCheckLevel |= PATHCHECK_NO_ROOT;
            return kAnswerNo;
        case IDC_CHOICE_3: Answers().absolutePath = AbsolutePathAnswer::Absolute; return kAnswerYes;
        // Covers 21 and any other id RunQuestion returns.
        default: Answers().absolutePath = AbsolutePathAnswer::Relative; return kAnswerYes;
    }
}

int AskExecutable(const std::string& memberPath) {
    if (Answers().executableSkipAll) return kAnswerNo;
    int choice = RunQuestion(QuestionKind::Executable, FormatText(MessageText(Msg::ExecutableQuestion), memberPath.c_str()));
    if (Answers().cancel) return kAnswerNo;
    // Turning ExecCheck off affects callers only; this function tests just executableSkipAll.
    if (choice == IDC_CHOICE_3) Options().ExecCheck = ExecutableCheck::Off;
    if (choice == IDC_CHOICE_4) Answers().executableSkipAll = true;
    return YesNo(choice);
}

// There is no skip-all here, so every call shows the dialog. ConfirmOutputDirectory checks
// YesCreateDir before calling.
int AskCreateDirectory(const std::string& path) {
    int choice = RunQuestion(QuestionKind::CreateDirectory, FormatText(MessageText(Msg::CreateDirQuestion), ShownPath(path).c_str()));
    if (Answers().cancel) return kAnswerNo;
    if (choice == IDC_CHOICE_3) Options().YesCreateDir = 1;
    return YesNo(choice);
}

bool ConfirmOutputDirectory(const std::string& directory) {
    // An existing directory returns true with no question and no output.
    if (FindDirectory(directory)) return true;
    CommandOptions& o = Options();
    // With YesCreateDir set or message boxes off, the directory is created without asking.
    if (!o.YesCreateDir && o.MessageBoxes) {
        int answer = AskCreateDirectory(directory);
        if (Answers().cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "CheckDirectory");
        if (answer != kAnswerYes) return false;
    }
    bool created = false;
    if (!CreateDirectoryPath(directory, &created)) Fatal(ERROR_MAKEDIRECTORY, "CheckDirectory", directory.c_str());
    // Written only when a level was actually made, and not when output goes to the buffer.
    if (created && !o.ToBuffer) Output().appendAndFlush(FormatText("mkdir  %s%s", ShownPath(directory).c_str(), LineEnd()));
    return true;
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    ui::MessageBoxRequest box;
    box.owner = DialogOwner();
    box.text = text;
    box.caption = caption;
    // Task-modal is added whatever flags the caller passes.
    box.flags = flags | ui::MB_TASKMODAL;
    return ui::Ui().messageBox(box);
}

std::optional<std::string> AskNewFileName(const std::string& outputPath) {
    // YesNewName suppresses the question entirely.
    if (Options().YesNewName) return std::nullopt;
    if (ShowMessageBox(MessageText(Msg::EnterNewName), MessageText(Msg::ChangeNameCaption),
                       ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return std::nullopt;
    ui::FileChooserRequest chooser;
    chooser.owner = DialogOwner();
    chooser.filter = "*.*|*.*";
    chooser.filterIndex = 1;
    chooser.initialDirectory = DirectoryPart(outputPath);
    chooser.initialName = FileNamePart(outputPath);
    auto chosen = ui::Ui().saveFile(chooser);
    if (!chosen || chosen->empty()) return std::nullopt;
    // The path is cut to kPathMax bytes before '/' becomes '\'.
    return NormalisePath(chosen->substr(0, kPathMax));
}

// Unlike AskNewFileName, there is no filter index, no initial name and no normalising.
std::optional<std::string> ChooseOutputFile(const std::string& initialDirectory) {
    ui::FileChooserRequest chooser;
    chooser.owner = DialogOwner();
    chooser.filter = "*.*|*.*";
    chooser.initialDirectory = initialDirectory;
    return ui::Ui().saveFile(chooser);
}

int AskNextVolume(std::string& volumePath, int volumeNumber, bool archiveContinues) {
    CommandOptions& o = Options();
    if (!o.MultiVolume || !archiveContinues) return kAnswerNo;
    // Re-reads volumePath on each call, so a path picked in the chooser is the one tested.
    auto present = [&volumePath] { return ui::GetFileAttributes(volumePath) != ui::INVALID_FILE_ATTRIBUTES; };
    if (o.YesNextVolume && present()) return kAnswerYes;
    for (;;) {
        ui::MessageBoxRequest box;
        box.text = FormatText(MessageText(Msg::NextVolumeQuestion), volumeNumber);
        box.caption = MessageText(Msg::MultiVolumeCaption);
        box.flags = ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_TASKMODAL;
        if (ui::Ui().messageBox(box) == ui::IDYES) {
            if (present()) return kAnswerYes;
            ui::MessageBoxRequest missing;
            missing.text = FormatText(MessageText(Msg::CantOpenFile), ShownPath(volumePath).c_str());
            missing.caption = MessageText(Msg::MultiVolumeCaption);
            missing.flags = ui::MB_OK | ui::MB_ICONEXCLAMATION | ui::MB_TASKMODAL;
            ui::Ui().messageBox(missing);
            // Without an interactive service the loop would ask the same question forever, so it
            // stops here and answers no.
            if (!ui::Ui().interactive()) break;
            ui::FileChooserRequest chooser;
            chooser.owner = DialogOwner();
            chooser.title = box.caption;
            chooser.filter = "*.*|*.*";
            chooser.initialDirectory = DirectoryPart(volumePath);
            chooser.initialName = FileNamePart(volumePath);
            auto chosen = ui::Ui().openFile(chooser);
            // A cancelled or empty choice keeps the old path; either way the question is asked
            // again.
            if (chosen && !chosen->empty()) volumePath = NormalisePath(*chosen);
            continue;
        }
        break;
    }
    WriteMultiVolumeCancel();
    return kAnswerNo;
}

void WriteMultiVolumeCancel() {
    // Written only while output text is collected and not sent to the buffer.
    if (Output().collecting() && !Options().ToBuffer)
        Output().appendAndFlush(FormatText(MessageText(Msg::CancelMultiVolume), LineEnd(), LineEnd()));
}

void ShowArchiveComment(const std::string& comment) {
    if (!Options().ShowComment) return;
    std::string text;
    for (char c : comment) {
        // The loop stops once the text reaches 2148 bytes, leaving room for a CR and the next
        // byte.
        if (text.size() + 2 > kCommentMax) break;
        // "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is. A leading '\n' also gains a
        // '\r'.
        if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
        text += c;
    }
    const DialogTexts& d = Dialogs();
    ui::DialogRequest r;
    r.owner = DialogOwner();
    r.title = d.commentTitle;
    r.text = text;
    r.controls.push_back(Control(DialogControl::Label, IDC_COMMENT_TEXT, text.c_str()));
    r.controls.push_back(Control(DialogControl::Button, ui::IDOK, d.ok));
    const DialogFont& font = CurrentDialogFont();
    r.fontFace = font.face;
    r.fontPointSize = font.pointSize;
    // The comment dialog only has OK, so its result is not read.
    ui::Ui().dialog(r);
}

}  // namespace kelt
