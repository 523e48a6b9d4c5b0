// The user-interface service: the scripted backend's answers and records,
// the installed service, and the console backend without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qor/platform/ui.h"

using namespace qor::platform;

namespace {

// The fixed caption is what the tests look for in the recorded events and in console output.
MessageBoxRequest Box(unsigned flags, std::string text = "text") {
    MessageBoxRequest r;
    r.text = std::move(text);
    r.caption = "[-QOR-]";
    r.flags = flags;
    return r;
}

// Radios 10 to 12 form the first group, with "No" checked. Group 20 starts a second group in which
// radio 21 is checked. Then come a check box and two buttons. The tests rely on this order and
// index controls 1, 2, 4 and 5.
DialogRequest Question() {
    DialogRequest d;
    d.title = "Overwrite";
    d.text = "File exists";
    d.defaultButton = IDOK;
    d.controls = {
        {DialogControl::Radio, 10, "&Yes", false},
        {DialogControl::Radio, 11, "&No", true},
        {DialogControl::Radio, 12, "Yes to &all", false},
        {DialogControl::Group, 20, "Other"},
        {DialogControl::Radio, 21, "Later group", true},
        {DialogControl::Check, 30, "Remember", true},
        {DialogControl::Button, IDOK, "OK"},
        {DialogControl::Button, IDCANCEL, "Cancel"},
    };
    return d;
}

TEST(ScriptedUi, UnansweredBoxesTakeTheirDefaultButton) {
    // With no answers queued, the box returns the button its default flag picks. A default past
    // the last button, such as DEFBUTTON3 on a two-button box, falls back to the first button.
    const struct { unsigned flags; int expected; } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_TASKMODAL, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},  // past the last button: the first
        {MB_RETRYCANCEL, IDRETRY},
    };
    ScriptedUi ui;
    for (const auto& c : cases) EXPECT_EQ(ui.messageBox(Box(c.flags)), c.expected) << std::hex << c.flags;
    // Each call is recorded as one event, in call order.
    ASSERT_EQ(ui.events().size(), std::size(cases));
    EXPECT_EQ(ui.events()[3].flags, MB_YESNO | MB_DEFBUTTON2 | MB_TASKMODAL);
    EXPECT_EQ(ui.events()[3].title, "[-QOR-]");
    EXPECT_EQ(ui.events()[3].kind, ScriptedEvent::MessageBox);
}

TEST(ScriptedUi, QueuedAnswersAreTakenInOrderPerKind) {
    ScriptedUi ui;
    // Answers are queued per kind: message-box answers are used only by message boxes, so the file
    // chooser called between them does not take one.
    ui.answerMessageBox(IDNO);
    ui.answerMessageBox(IDCANCEL);
    ui.answerFolder(std::string("/dest"));
    ui.answerOpenFile(std::string("/in/a.arj"));
    ui.answerSaveFile(std::nullopt);
    EXPECT_EQ(ui.messageBox(Box(MB_YESNOCANCEL, "first")), IDNO);
    EXPECT_EQ(ui.openFile(FileChooserRequest{0, "Open", "All|*", 1, "/in", ""}), "/in/a.arj");
    EXPECT_EQ(ui.messageBox(Box(MB_YESNOCANCEL, "second")), IDCANCEL);
    EXPECT_EQ(ui.messageBox(Box(MB_YESNOCANCEL, "third")), IDYES) << "queue empty: default";
    EXPECT_EQ(ui.chooseFolder(FolderChooserRequest{0, "Куда распаковать", ""}), "/dest");
    // An empty folder queue gives nullopt, the result of a cancel.
    EXPECT_EQ(ui.chooseFolder(FolderChooserRequest{}), std::nullopt) << "queue empty: cancel";
    FileChooserRequest save{0, "Save", "*.*|*.*", 1, "/out", "name.txt"};
    // A queued nullopt answers the save chooser with a cancel.
    EXPECT_EQ(ui.saveFile(save), std::nullopt);
    ui.beep(0x30);

    const auto& ev = ui.events();
    // Eight events: three boxes, one open, two folder choosers, one save and one beep.
    ASSERT_EQ(ev.size(), 8u);
    EXPECT_EQ(ev[0].text, "first");
    EXPECT_EQ(ev[1].kind, ScriptedEvent::OpenFile);
    // For file choosers, the record's text holds the filter string.
    EXPECT_EQ(ev[1].text, "All|*");
    EXPECT_EQ(ev[4].kind, ScriptedEvent::ChooseFolder);
    EXPECT_EQ(ev[4].text, "Куда распаковать");
    EXPECT_EQ(ev[6].kind, ScriptedEvent::SaveFile);
    EXPECT_EQ(ev[6].fileChooser.initialDirectory, "/out");
    EXPECT_EQ(ev[6].fileChooser.initialName, "name.txt");
    EXPECT_EQ(ev[7].kind, ScriptedEvent::Beep);
    EXPECT_EQ(ev[7].flags, 0x30u);
    ui.clear();
    EXPECT_TRUE(ui.events().empty());
}

TEST(ScriptedUi, DialogsDefaultToTheirInitialStateAndAcceptAnswers) {
    ScriptedUi ui;
    // With nothing queued, the dialog returns its default button and the radio checked in the
    // first group (11). Radio 21 in the later group is ignored.
    DialogResult def = ui.dialog(Question());
    EXPECT_EQ(def.button, IDOK);
    EXPECT_EQ(def.checkedRadio, 11) << "the checked radio of the first group only";
    ASSERT_EQ(def.controls.size(), Question().controls.size());

    DialogResult answer;
    answer.button = IDOK;
    answer.checkedRadio = 12;
    ui.answerDialog(answer);
    DialogResult r = ui.dialog(Question());
    EXPECT_EQ(r.checkedRadio, 12);
    // Control states follow the chosen radio, within the first group only.
    ASSERT_EQ(r.controls.size(), 8u);
    EXPECT_FALSE(r.controls[1].checked);
    EXPECT_TRUE(r.controls[2].checked);
    EXPECT_TRUE(r.controls[4].checked) << "the second group is untouched";
    EXPECT_TRUE(r.controls[5].checked);

    ASSERT_EQ(ui.events().size(), 2u);
    EXPECT_EQ(ui.events()[1].kind, ScriptedEvent::Dialog);
    EXPECT_EQ(ui.events()[1].dialog.controls[2].text, "Yes to &all");
}

TEST(ScriptedUi, ProgressIsRecordedAndCancelsWhenTold) {
    ScriptedUi ui;
    // With the calls below, cancelled() is still false after two percentage updates and true after
    // the third.
    ui.cancelProgressAfter(3);
    ProgressRequest req;
    req.title = "Extracting";
    req.fields = {{1, "File:", ""}, {2, "Size:", "0"}};
    // Calls through the returned handle add to the one Progress event recorded when it was
    // created.
    auto p = ui.progress(req);
    p->setField(1, "a.txt");
    for (int permille : {0, 500}) p->setPermille(permille);
    EXPECT_FALSE(p->cancelled());
    p->setPermille(1000);
    EXPECT_TRUE(p->cancelled());
    p->close();
    // The message box becomes event 1, yet the later setField still goes to event 0.
    ui.messageBox(Box(MB_OK));  // a later event must not disturb the record
    p->setField(2, "late");

    ASSERT_EQ(ui.events().size(), 2u);
    const ScriptedEvent& e = ui.events()[0];
    EXPECT_EQ(e.kind, ScriptedEvent::Progress);
    EXPECT_EQ(e.title, "Extracting");
    ASSERT_EQ(e.progress.fields.size(), 2u);
    EXPECT_EQ(e.progressFields, (std::vector<std::pair<int, std::string>>{{1, "a.txt"}, {2, "late"}}));
    EXPECT_EQ(e.progressPermille, (std::vector<int>{0, 500, 1000}));
    EXPECT_TRUE(e.progressClosed);

    ui.clear();
    // After clear() the handle can still be called but records nothing.
    p->setPermille(1);  // a window outliving clear() records nothing
    EXPECT_TRUE(ui.events().empty());
}

TEST(UiService, InstallReturnsThePreviousService) {
    // InstallUi swaps the global service and returns the one it replaced. The test installs the
    // original again at the end, so other tests keep the console service.
    auto first = std::make_shared<ScriptedUi>();
    auto before = InstallUi(first);
    ASSERT_NE(before, nullptr) << "a console service is there by default";
    // Ui() routes to the installed service, so this box is recorded by first.
    Ui().messageBox(Box(MB_OK, "through the service"));
    auto second = std::make_shared<ScriptedUi>();
    EXPECT_EQ(InstallUi(second), first);
    Ui().beep(0);
    EXPECT_EQ(InstallUi(before), second);
    ASSERT_EQ(first->events().size(), 1u);
    EXPECT_EQ(first->events()[0].text, "through the service");
    EXPECT_EQ(second->events().size(), 1u);
}

// Runs `body` in a child with standard input from /dev/null and standard
// output into a pipe; gives back the output and the child's exit code.
template <typename F>
std::pair<std::string, int> WithoutTerminal(F body) {
    int fds[2];
    if (pipe(fds) != 0) return {"", -1};
    pid_t pid = fork();
    if (pid == 0) {
        // Standard input comes from /dev/null and standard output goes into the pipe, so the
        // console backend has no terminal and what it prints can be captured.
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, STDIN_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        int rc = body();
        // _exit skips flushing stdio, so buffered output would be lost without this flush.
        fflush(stdout);
        _exit(rc);
    }
    // The parent closes its write end, so read returns 0 once the child exits; otherwise the loop
    // below would block forever.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child's exit code carries the body's result. Only its low 8 bits survive, so results
    // must stay within 0 to 255.
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(ConsoleUi, WithoutATerminalTakesTheDefaultAndSaysSo) {
    auto [out, rc] = WithoutTerminal([] {
        auto ui = MakeConsoleUi();
        // Without a terminal the console takes the default, here No through DEFBUTTON2. It prints
        // the caption, the text with '\r' turned into a newline, and a note naming the default.
        return ui->messageBox(Box(MB_YESNO | MB_DEFBUTTON2, "Заменить?\rФайл: a.txt"));
    });
    EXPECT_EQ(rc, IDNO);
    EXPECT_NE(out.find("[-QOR-]"), std::string::npos) << out;
    EXPECT_NE(out.find("Заменить?\nФайл: a.txt"), std::string::npos) << out;
    EXPECT_NE(out.find("No (default"), std::string::npos) << out;

    auto [dout, drc] = WithoutTerminal([] {
        auto ui = MakeConsoleUi();
        DialogResult r = ui->dialog(Question());
        // Packs the button and the checked radio into a single exit code.
        return r.button * 100 + r.checkedRadio;
    });
    EXPECT_EQ(drc, IDOK * 100 + 11);
    // Radios are listed as "(*)" when checked and "( )" otherwise, with the '&' markers removed.
    EXPECT_NE(dout.find("(*) No"), std::string::npos) << dout;
    EXPECT_NE(dout.find("( ) Yes to all"), std::string::npos) << dout;

    auto [fout, frc] = WithoutTerminal([] {
        auto ui = MakeConsoleUi();
        // Without a terminal the folder chooser cancels and returns nullopt, so the exit code is
        // 0; its title is still printed.
        return ui->chooseFolder(FolderChooserRequest{0, "Куда распаковать", ""}) ? 1 : 0;
    });
    EXPECT_EQ(frc, 0) << "no terminal: the chooser is cancelled";
    EXPECT_NE(fout.find("Куда распаковать"), std::string::npos) << fout;
}

}  // namespace
