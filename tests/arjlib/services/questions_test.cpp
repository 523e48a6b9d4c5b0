/*
 * Tests the question dialogs of the services against a scripted user interface. Each test queues
 * answers with answerDialog, answerMessageBox or the file choosers, calls an Ask function, and
 * checks the returned 6 or 7, the recorded request, and any option or Answers() flag the choice
 * sets. Radio ids 21 to 24 pick the choices of a question, and an unscripted dialog falls back to
 * its default choice. Some choices stick for the rest of a command through Answers(), which
 * ResetAnswers clears and a new CallFrame starts without. Cancel either raises a fatal stop,
 * caught here by FatalCode, or only sets Answers().cancel.
 */
#include "services/questions.h"

#include <filesystem>

#include "frame/call_frame.h"
#include "frame/fatal.h"
#include "frame/output_text.h"
#include "services/path_forms.h"
#include "services/services_setup.h"
#include "arjlib/services/testutil/services_fixture.h"

namespace kelt {
namespace {

namespace ui = qor::platform;

ui::DialogResult Pick(int radio) {
    // A choice comes back as IDOK together with the checked radio; the radio id selects the
    // answer.
    ui::DialogResult r;
    r.button = ui::IDOK;
    r.checkedRadio = radio;
    return r;
}
ui::DialogResult Cancel() {
    ui::DialogResult r;
    // Only the button is set; no radio is checked.
    r.button = ui::IDCANCEL;
    return r;
}

// Runs `body` as the unwinding point does and returns the fatal code (0 when
// none was raised).
template <class F>
int FatalCode(F&& body) {
    // The fatal path throws FatalError, so catching it here yields its code without a CallFrame.
    try {
        body();
    } catch (const FatalError& e) {
        return e.code();
    }
    return 0;
}

class Questions : public testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Without this, sticky choices from an earlier test would skip the dialogs these tests
        // expect.
        ResetAnswers();
    }
    size_t Dialogs() const {
        size_t n = 0;
        // Only Dialog events are counted, so message boxes and beeps do not move the count.
        for (const auto& e : ui_->events()) n += e.kind == ui::ScriptedEvent::Dialog;
        return n;
    }
};

TEST_F(Questions, OverwriteAnswersAndAllStates) {
    struct Case { int radio; int answer; };
    // Radio 21 answers 6 and radio 22 answers 7, each for this call only.
    for (Case c : {Case{21, 6}, Case{22, 7}}) {
        ui_->answerDialog(Pick(c.radio));
        EXPECT_EQ(AskOverwrite("f exists"), c.answer);
    }
    // Neither one-time choice sets YesOverwrite.
    EXPECT_EQ(Options().YesOverwrite, 0);
    // The default choice is OverWrite.
    EXPECT_EQ(AskOverwrite("default"), 6);
    // back() is the request of the last dialog, shown with the Overwrite title and the caller's
    // text.
    const ui::DialogRequest& shown = ui_->events().back().dialog;
    EXPECT_EQ(shown.title, "Overwrite");
    EXPECT_EQ(shown.text, "default");

    ui_->answerDialog(Pick(23));
    // Choice 23 answers 6 and sets YesOverwrite.
    EXPECT_EQ(AskOverwrite("all"), 6);
    EXPECT_EQ(Options().YesOverwrite, 1);

    ui_->answerDialog(Pick(24));
    // Choice 24 answers 7 and makes every later overwrite question of the command answer 7 without
    // a dialog, as the unchanged count shows.
    EXPECT_EQ(AskOverwrite("skip all"), 7);
    size_t asked = Dialogs();
    EXPECT_EQ(AskOverwrite("not asked"), 7);
    EXPECT_EQ(Dialogs(), asked);

    ui_->answerDialog(Cancel());
    // ResetAnswers drops the skip-all choice so the Cancel dialog is shown at all.
    ResetAnswers();
    State().LastSystemError = 0;
    // Cancel of this question is fatal: the code is ERROR_USER_CANCEL, with SYSERR_CANCELLED as
    // the last system error.
    EXPECT_EQ(FatalCode([] { AskOverwrite("cancel"); }), ERROR_USER_CANCEL);
    EXPECT_EQ(State().LastSystemError, SYSERR_CANCELLED);
}

TEST_F(Questions, ReadOnlyAnswersFromYesReadOnlyAndAsks) {
    Options().YesReadOnly = ReadOnlyAnswer::Overwrite;
    // A preset YesReadOnly answers without a dialog: Overwrite gives 6 and Keep gives 7.
    EXPECT_EQ(AskReadOnly("f", 1), 6);
    Options().YesReadOnly = ReadOnlyAnswer::Keep;
    EXPECT_EQ(AskReadOnly("f", 1), 7);
    Options().YesReadOnly = ReadOnlyAnswer::Ask;
    Options().MessageBoxes = 0;
    // With Ask but message boxes off, the question answers 7 without a dialog.
    EXPECT_EQ(AskReadOnly("f", 1), 7);
    EXPECT_EQ(Dialogs(), 0u);
    Options().MessageBoxes = 1;

    ui_->answerDialog(Pick(22));
    // The flags 0x01, 0x04 and 0x20 show as [r-sa], and the path's backslashes become forward
    // slashes.
    EXPECT_EQ(AskReadOnly("C:\\out\\f.txt", 0x01 | 0x04 | 0x20), 7);
    EXPECT_EQ(ui_->events().back().dialog.text, "C:/out/f.txt [r-sa] is read only, \r\nOverwrite?");
    ui_->answerDialog(Pick(23));
    // Choice 23 answers 6 and makes YesReadOnly Overwrite; choice 24 below answers 7 and makes it
    // Keep, so each is reset to Ask before asking again.
    EXPECT_EQ(AskReadOnly("g", 0x02), 6);
    EXPECT_EQ(Options().YesReadOnly, ReadOnlyAnswer::Overwrite);
    Options().YesReadOnly = ReadOnlyAnswer::Ask;
    ui_->answerDialog(Pick(24));
    EXPECT_EQ(AskReadOnly("g", 0x02), 7);
    EXPECT_EQ(Options().YesReadOnly, ReadOnlyAnswer::Keep);
    Options().YesReadOnly = ReadOnlyAnswer::Ask;
    ui_->answerDialog(Cancel());
    // Cancel here is fatal, as it is for overwrite.
    EXPECT_EQ(FatalCode([] { AskReadOnly("h", 1); }), ERROR_USER_CANCEL);
}

TEST_F(Questions, InvalidPathChangeAllIsDisabledAndSkipAllSticks) {
    ui_->answerDialog(Pick(21));
    EXPECT_EQ(AskInvalidPath("..\\x"), 6);
    // The path is shown as given, with its backslashes kept.
    EXPECT_EQ(ui_->events().back().dialog.text, "[..\\x]\r\nInvalid path.  Change it?");
    for (const auto& c : ui_->events().back().dialog.controls) {
        // Choice 23 is offered but disabled.
        if (c.id == 23) {
            EXPECT_FALSE(c.enabled);
        }
    }
    // A disabled choice cannot be taken: it counts as the default.
    ui_->answerDialog(Pick(23));
    EXPECT_EQ(AskInvalidPath("y"), 6);
    ui_->answerDialog(Cancel());
    // Cancel here is not fatal: it answers 7 and leaves Answers().cancel set for the caller.
    EXPECT_EQ(AskInvalidPath("z"), 7);
    EXPECT_TRUE(Answers().cancel);
    ui_->answerDialog(Pick(24));
    // Choice 24 answers 7, clears the cancel flag and skips every later invalid-path question.
    EXPECT_EQ(AskInvalidPath("w"), 7);
    EXPECT_FALSE(Answers().cancel);
    size_t asked = Dialogs();
    EXPECT_EQ(AskInvalidPath("v"), 7);
    EXPECT_EQ(Dialogs(), asked);
}

TEST_F(Questions, AbsolutePathIsAskedOncePerCommand) {
    struct Case { int radio; int answer; AbsolutePathAnswer state; int32_t levelBit; };
    const Case cases[] = {
        {21, 6, AbsolutePathAnswer::Relative, 0},
        {22, 7, AbsolutePathAnswer::Invalid, PATHCHECK_NO_ROOT},
        {23, 6, AbsolutePathAnswer::Absolute, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh answers and PathCheckLevel 1, so the answer and the NO_ROOT
        // bit come from this case alone.
        ResetAnswers();
        Options().PathCheckLevel = 1;
        ui_->answerDialog(Pick(c.radio));
        // Choice 21 keeps paths relative, 22 answers 7 and adds PATHCHECK_NO_ROOT to
        // PathCheckLevel, and 23 allows absolute paths; the choice is kept in
        // Answers().absolutePath.
        EXPECT_EQ(AskAbsolutePath(), c.answer);
        EXPECT_EQ(Answers().absolutePath, c.state);
        EXPECT_EQ(Options().PathCheckLevel & PATHCHECK_NO_ROOT, c.levelBit);
        size_t asked = Dialogs();
        EXPECT_EQ(AskAbsolutePath(), c.answer);  // remembered
        EXPECT_EQ(Dialogs(), asked);
    }
    // In the last dialog, choice 24 is both hidden and disabled.
    for (const auto& ctl : ui_->events().back().dialog.controls) {
        if (ctl.id == 24) {
            EXPECT_FALSE(ctl.visible);
            EXPECT_FALSE(ctl.enabled);
        }
    }
    ResetAnswers();
    ui_->answerDialog(Cancel());
    // Cancel answers 7 and sets the flag instead of raising.
    EXPECT_EQ(AskAbsolutePath(), 7);
    EXPECT_TRUE(Answers().cancel);
}

TEST_F(Questions, ExecutableDefaultsToSkip) {
    EXPECT_EQ(AskExecutable("a.exe"), 7);  // default choice 22
    EXPECT_EQ(ui_->events().back().dialog.text, "[a.exe]\r\nThe Member is a executable file.  Proceed?");
    ui_->answerDialog(Pick(21));
    EXPECT_EQ(AskExecutable("b.exe"), 6);
    ui_->answerDialog(Pick(23));
    // Choice 23 answers 6 and turns ExecCheck off.
    EXPECT_EQ(AskExecutable("c.exe"), 6);
    EXPECT_EQ(Options().ExecCheck, ExecutableCheck::Off);
    ui_->answerDialog(Cancel());
    EXPECT_EQ(AskExecutable("d.exe"), 7);
    EXPECT_TRUE(Answers().cancel);  // left for the caller
    ui_->answerDialog(Pick(24));
    // Choice 24 answers 7, and later questions are answered without a dialog.
    EXPECT_EQ(AskExecutable("e.exe"), 7);
    size_t asked = Dialogs();
    EXPECT_EQ(AskExecutable("f.exe"), 7);
    EXPECT_EQ(Dialogs(), asked);
}

TEST_F(Questions, CreateDirectoryAnswersAndTheMissingDirectoryStep) {
    ui_->answerDialog(Pick(22));
    // Choice 22 answers 7; choice 23 answers 6 and sets YesCreateDir, which is cleared again so
    // that ConfirmOutputDirectory below asks.
    EXPECT_EQ(AskCreateDirectory("x"), 7);
    EXPECT_EQ(ui_->events().back().dialog.text, "x, Create this directory?");
    ui_->answerDialog(Pick(23));
    EXPECT_EQ(AskCreateDirectory("x"), 6);
    EXPECT_EQ(Options().YesCreateDir, 1);
    Options().YesCreateDir = 0;

    // Declined: nothing is created.
    std::string target = Path("a\\b\\c");
    ui_->answerDialog(Pick(22));
    // ConfirmOutputDirectory asks with the native form of the path and returns false on no,
    // leaving even the first level uncreated.
    EXPECT_FALSE(ConfirmOutputDirectory(target));
    EXPECT_EQ(ui_->events().back().dialog.text, NativePath("a/b/c") + ", Create this directory?");
    EXPECT_FALSE(std::filesystem::exists(NativePath("a")));
    // Cancel is fatal.
    ui_->answerDialog(Cancel());
    EXPECT_EQ(FatalCode([&] { ConfirmOutputDirectory(target); }), ERROR_USER_CANCEL);
    // Yes creates every level and writes the mkdir line.
    char out[256] = {};
    {
        CallFrame frame;
        ASSERT_EQ(frame.enter(), 0);
        // The mkdir line goes into this zero-filled buffer, so it reads as a C string.
        Output().setDestination(out, sizeof out);
        ui_->answerDialog(Pick(21));
        EXPECT_TRUE(ConfirmOutputDirectory(target));
    }
    EXPECT_TRUE(std::filesystem::is_directory(NativePath("a/b/c")));
    // The line names the full native path once, with two spaces after mkdir and a CR LF ending.
    EXPECT_EQ(std::string(out), "mkdir  " + NativePath("a/b/c") + "\r\n");
    // An existing directory asks nothing.
    size_t asked = Dialogs();
    // The directory now exists, so the call returns true with no dialog.
    EXPECT_TRUE(ConfirmOutputDirectory(target));
    EXPECT_EQ(Dialogs(), asked);
}

TEST_F(Questions, NewFileNameThroughTheSaveDialog) {
    ui_->answerMessageBox(ui::IDNO);
    // No to the first message box gives an empty result and shows no save dialog.
    EXPECT_FALSE(AskNewFileName("C:\\out\\f.txt"));
    const auto& box = ui_->events().back();
    EXPECT_EQ(box.kind, ui::ScriptedEvent::MessageBox);
    EXPECT_EQ(box.text, "Enter new filename?");
    EXPECT_EQ(box.title, "Change file name");
    EXPECT_EQ(box.flags, ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_TASKMODAL);

    ui_->answerMessageBox(ui::IDYES);
    ui_->answerSaveFile(std::string("/tmp/new/name.txt"));
    // Yes plus a chosen path returns that path with backslashes; the chooser opens in the old
    // name's directory, C:\out\, with f.txt filled in.
    auto chosen = AskNewFileName("C:\\out\\f.txt");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, "\\tmp\\new\\name.txt");
    EXPECT_EQ(ui_->events().back().kind, ui::ScriptedEvent::SaveFile);
    EXPECT_EQ(ui_->events().back().fileChooser.initialDirectory, "C:\\out\\");
    EXPECT_EQ(ui_->events().back().fileChooser.initialName, "f.txt");

    ui_->answerMessageBox(ui::IDYES);
    ui_->answerSaveFile(std::nullopt);
    // A cancelled save dialog also gives no name.
    EXPECT_FALSE(AskNewFileName("C:\\out\\f.txt"));

    Options().YesNewName = 1;
    size_t shown = ui_->events().size();
    // With YesNewName set, the call returns no name and shows nothing.
    EXPECT_FALSE(AskNewFileName("C:\\out\\f.txt"));
    EXPECT_EQ(ui_->events().size(), shown);
}

TEST_F(Questions, NextVolume) {
    std::string volume = Path("a.a01");
    // Without MultiVolume, or when the archive does not continue, the answer is 7 with no
    // question.
    EXPECT_EQ(AskNextVolume(volume, 1, true), 7);  // without MultiVolume
    Options().MultiVolume = 1;
    EXPECT_EQ(AskNextVolume(volume, 1, false), 7);  // the archive does not continue
    EXPECT_TRUE(ui_->events().empty());

    // A person says yes while it is missing: "Can't open file", a chooser
    // to name the piece (cancelled here), the question again; no ends it.
    ui_->answerMessageBox(ui::IDYES);
    ui_->answerMessageBox(ui::IDOK);
    ui_->answerOpenFile(std::nullopt);
    ui_->answerMessageBox(ui::IDNO);
    char out[256] = {};
    {
        CallFrame frame;
        ASSERT_EQ(frame.enter(), 0);
        Options().MultiVolume = 1;
        Output().setDestination(out, sizeof out);
        EXPECT_EQ(AskNextVolume(volume, 1, true), 7);
    }
    const auto& e = ui_->events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].text, "OK to process next volume?(1)");
    EXPECT_EQ(e[0].title, "Multi volume file");
    EXPECT_EQ(e[1].text, "Can't open file " + NativePath("a.a01"));
    EXPECT_EQ(e[1].flags, ui::MB_OK | ui::MB_ICONEXCLAMATION | ui::MB_TASKMODAL);
    EXPECT_EQ(e[2].kind, ui::ScriptedEvent::OpenFile);
    EXPECT_EQ(e[2].fileChooser.initialName, "a.a01");
    EXPECT_EQ(e[3].text, "OK to process next volume?(1)");
    // The final no writes the cancel line to Output.
    EXPECT_EQ(std::string(out), "Cancel extracting multivolume File\r\n");

    // Nobody to answer: the default yes finds it missing once, and that is
    // a no, never the same question again.
    ui_->clear();
    Options().MultiVolume = 1;
    Options().YesNextVolume = 1;
    // YesNextVolume answers the question itself; the missing file still shows the error, and the
    // result is 7.
    EXPECT_EQ(AskNextVolume(volume, 1, true), 7);
    ASSERT_EQ(ui_->events().size(), 2u);
    EXPECT_EQ(ui_->events()[1].text, "Can't open file " + NativePath("a.a01"));

    // A person names the piece that the derived name misses.
    ui_->clear();
    Options().YesNextVolume = 0;
    WriteFile("renamed.arj", "x");
    ui_->answerMessageBox(ui::IDYES);
    ui_->answerMessageBox(ui::IDOK);
    ui_->answerOpenFile(Path("renamed.arj"));
    ui_->answerMessageBox(ui::IDYES);
    // The chooser's path replaces volume in normalised form, and the second yes accepts it.
    EXPECT_EQ(AskNextVolume(volume, 1, true), 6);
    EXPECT_EQ(volume, NormalisePath(Path("renamed.arj")));

    volume = Path("a.a01");
    WriteFile("a.a01", "x");
    ui_->answerMessageBox(ui::IDYES);
    // The volume exists, so one yes gives 6; the number passed after the volume appears in the
    // question text, as (1) above.
    EXPECT_EQ(AskNextVolume(volume, 2, true), 6);
    Options().YesNextVolume = 1;
    size_t shown = ui_->events().size();
    // With YesNextVolume set and the file present, nothing is shown.
    EXPECT_EQ(AskNextVolume(volume, 3, true), 6);
    EXPECT_EQ(ui_->events().size(), shown);
}

TEST_F(Questions, AnswersLastOneCommand) {
    // With the services installed, each frame starts a command that does not see the previous
    // command's answers.
    InstallServices();
    {
        CallFrame frame;
        ASSERT_EQ(frame.enter(), 0);
        ui_->answerDialog(Pick(24));
        EXPECT_EQ(AskOverwrite("first command"), 7);
        EXPECT_EQ(AskOverwrite("first command again"), 7);
        EXPECT_EQ(Dialogs(), 1u);
    }
    {
        CallFrame frame;
        ASSERT_EQ(frame.enter(), 0);
        ui_->answerDialog(Pick(21));
        // The second frame asks again because the skip-all of the first command is gone.
        EXPECT_EQ(AskOverwrite("next command"), 6);
        EXPECT_EQ(Dialogs(), 2u);
    }
}

TEST_F(Questions, QuestionsBeepOnlyWithTheBeepOption) {
    auto beeps = [this] {
        size_t n = 0;
        for (const auto& e : ui_->events()) n += e.kind == ui::ScriptedEvent::Beep;
        return n;
    };
    AskExecutable("a.exe");
    EXPECT_EQ(beeps(), 0u);
    Options().Beep = 1;
    // With Beep set, each question beeps once: two questions give two beeps.
    AskExecutable("b.exe");
    AskCreateDirectory("d");
    EXPECT_EQ(beeps(), 2u);
}

TEST_F(Questions, JapaneseTextsAndCommentWindow) {
    State().CurrentLanguage = Language::Japanese;
    // No answer is scripted, so this question's default gives 6.
    EXPECT_EQ(AskCreateDirectory("D"), 6);
    const auto& d = ui_->events().back().dialog;
    EXPECT_EQ(d.title, "ディレクトリの作成");
    EXPECT_EQ(d.text, "D\r\n　ディレクトリが存在しません。\r\n　作成しますか？");
    State().CurrentLanguage = Language::English;

    ShowArchiveComment("line1\nline2");
    EXPECT_EQ(ui_->events().size(), 1u);  // ShowComment off
    Options().ShowComment = 1;
    ShowArchiveComment("line1\nline2\r\nline3");
    // Both \n and \r\n become \r\n in the shown comment.
    EXPECT_EQ(ui_->events().back().dialog.text, "line1\r\nline2\r\nline3");
}

}  // namespace
}  // namespace kelt
