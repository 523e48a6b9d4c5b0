#pragma once
// The user-interface service: one per process, installed at program start.
// Every message box, dialog, progress window and chooser of every module
// goes through it. Backends: console (default), scripted (tests) and the
// Qt one of the unpacker. Dialogs are data; the backend renders them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qor/platform/window.h"

namespace qor::platform {

// Message box flags and results, with the Windows values.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONSTOP = 0x10;      // also MB_ICONERROR / MB_ICONHAND
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFMASK = 0xF00;

constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_RETRYCANCEL = 0x5;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
    HWND owner = 0;
    std::string text;     // UTF-8; '\r' and "\r\n" are line breaks
    std::string caption;
    unsigned flags = MB_OK;
};

// A modal dialog described as data: a text, radio buttons (one checked
// first), optional edit fields and check boxes, and push buttons. Ids are the
// control ids of the dialog template.
struct DialogControl {
    enum Kind { Label, Radio, Check, Edit, Button, Group } kind = Label;
    int id = 0;
    std::string text;      // for Edit: the initial value
    bool checked = false;  // Radio / Check initial state
    bool enabled = true;
    bool visible = true;
    int page = 0;          // dialogs with several pages (tabs)
};
struct DialogRequest {
    HWND owner = 0;
    std::string title;
    std::string text;                  // the message control, if any
    std::vector<DialogControl> controls;
    std::vector<std::string> pages;    // page captions; empty = one page
    int defaultButton = IDOK;
    std::string fontFace;              // font chosen by the caller
    int fontPointSize = 0;
};
struct DialogResult {
    int button = IDCANCEL;             // id of the push button that ended it
    int checkedRadio = 0;              // id of the checked radio (0 none) in the first group
    std::vector<DialogControl> controls;  // final states (checked, edit texts)
};

// A modeless progress window: labelled text fields, a bar and Cancel.
struct ProgressField { int id = 0; std::string label; std::string value; };
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void setField(int id, const std::string& value) = 0;
    virtual void setPermille(int permille) = 0;  // 0..1000
    virtual bool cancelled() const = 0;          // Cancel was pressed
    virtual void close() = 0;
};
struct ProgressRequest {
    HWND owner = 0;
    std::string title;
    std::vector<ProgressField> fields;
    std::string cancelText = "&Cancel";
};

// Helpers shared by the backends.
// The buttons of a message box type, left to right (IDOK, IDYES ...).
std::vector<int> MessageBoxButtons(unsigned flags);
// The button that MB_DEFBUTTONn selects (the first when n is past the end).
int MessageBoxDefault(unsigned flags);
// English label of a button id ("OK", "Cancel", "Yes", "No" ...).
const char* ButtonLabel(int id);
// What a dialog gives when its default button is taken without changes:
// the initial control states, the first group's checked radio.
DialogResult DefaultDialogResult(const DialogRequest& request);

struct FileChooserRequest {
    HWND owner = 0;
    std::string title;
    std::string filter;            // "desc|pattern|desc|pattern..." as a VCL filter
    int filterIndex = 1;           // 1-based
    std::string initialDirectory;
    std::string initialName;
};
struct FolderChooserRequest {
    HWND owner = 0;
    std::string prompt;
    std::string initialFolder;
};

class UiService {
public:
    virtual ~UiService() = default;
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    virtual DialogResult dialog(const DialogRequest& request) = 0;
    virtual std::unique_ptr<ProgressWindow> progress(const ProgressRequest& request) = 0;
    virtual std::optional<std::string> openFile(const FileChooserRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileChooserRequest& request) = 0;
    virtual std::optional<std::string> chooseFolder(const FolderChooserRequest& request) = 0;
    virtual void pump() = 0;  // process pending user-interface events
    virtual void beep(unsigned type) = 0;
    // Whether a person answers the questions. When nobody does, every
    // question takes its default answer, so a question that would follow
    // from that answer again must not be asked again.
    virtual bool interactive() const { return false; }
};

// The installed service (the console backend until one is installed).
UiService& Ui();
// Installs a service for the whole process; returns the previous one (the
// console backend when none was installed). nullptr restores the console.
std::shared_ptr<UiService> InstallUi(std::shared_ptr<UiService> service);

// Console backend: prints to the terminal; asks there when standard input
// is a terminal, otherwise takes the default button and says so.
std::shared_ptr<UiService> MakeConsoleUi();

// Scripted backend for tests: everything shown is recorded; answers come
// from a queue of expectations, each matched in order.
struct ScriptedEvent {
    enum Kind { MessageBox, Dialog, Progress, OpenFile, SaveFile, ChooseFolder, Beep } kind = MessageBox;
    std::string title;    // caption / dialog title / progress title
    std::string text;
    unsigned flags = 0;
    DialogRequest dialog;           // for Dialog
    std::vector<std::pair<int, std::string>> progressFields;  // for Progress, every setField
    std::vector<int> progressPermille;                        // for Progress, every setPermille
    bool progressClosed = false;                              // for Progress, close() was called
    HWND owner = 0;
    ProgressRequest progress;         // for Progress (initial fields)
    FileChooserRequest fileChooser;   // for OpenFile / SaveFile (text: the filter)
    FolderChooserRequest folder;      // for ChooseFolder (text: the prompt)
};
class ScriptedUi : public UiService {
public:
    // Answers, consumed in order by the matching kind of request. When the
    // queue for a kind is empty, message boxes answer their default button,
    // dialogs their default button with the initial radio, choosers cancel.
    void answerMessageBox(int result);
    void answerDialog(DialogResult result);
    void answerOpenFile(std::optional<std::string> path);
    void answerSaveFile(std::optional<std::string> path);
    void answerFolder(std::optional<std::string> path);
    // The progress window reports Cancel after this many setPermille calls.
    void cancelProgressAfter(int updates);

    const std::vector<ScriptedEvent>& events() const;
    void clear();

    int messageBox(const MessageBoxRequest& request) override;
    DialogResult dialog(const DialogRequest& request) override;
    std::unique_ptr<ProgressWindow> progress(const ProgressRequest& request) override;
    std::optional<std::string> openFile(const FileChooserRequest& request) override;
    std::optional<std::string> saveFile(const FileChooserRequest& request) override;
    std::optional<std::string> chooseFolder(const FolderChooserRequest& request) override;
    void pump() override;
    void beep(unsigned type) override;
    // A person is scripted while message-box answers are queued.
    bool interactive() const override;

    ScriptedUi();
    ~ScriptedUi() override;
private:
    std::optional<std::string> chooseFile(ScriptedEvent::Kind kind, const FileChooserRequest& request);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qor::platform
