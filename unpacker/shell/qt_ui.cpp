/*
 * Serves the platform UI requests with Qt widgets: message boxes, dialogs built from a control
 * list, a progress window, and file and folder choosers. Texts go in through ToQtText, which reads
 * UTF-8 and turns carriage returns into line breaks, and results come back in UTF-8. Each modal
 * request builds a dialog on the stack, parented to the active window, runs exec and maps the
 * outcome to the platform's ids and result structures. The dialog path runs BuildDialogFrame, then
 * MakeControlWidget for each control, then GiveLabelsTheirControls once every widget exists, and
 * ReadDialogResult after exec.
 */
#include "qt_ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "qor/platform/fs.h"

namespace qor {
namespace p = platform;

QString ToQtText(const std::string& text) {
    QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Replacing "\r\n" first keeps a CRLF as one line break instead of two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar('\r'), QChar('\n'));
    return out;
}

QStringList ToNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromUtf8(filter.c_str()).split(QChar('|'));
    QStringList filters;
    // Parts come in description|patterns pairs, and an odd last part is dropped. ';' becomes the
    // space Qt separates patterns with, so "*.elka;*.sssr|*.elka;*.sssr" gives "*.elka;*.sssr
    // (*.elka *.sssr)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QChar(';'), QChar(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    return filters;
}

namespace {

// May be null when no window of the application is active; the dialogs are then parentless.
QWidget* ActiveParent() { return QApplication::activeWindow(); }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// A text without its mnemonic marker: "&&" is one '&', a single '&' goes.
QString WithoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a '&' is copied instead of the '&': "&&x" gives "&x" and "&Open"
        // gives "Open", while a '&' at the very end stays.
        if (text[i] == QChar('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The labels of a dialog carry '&' mnemonics as in Windows dialogs. Qt
// shows a label's mnemonic (and moves the focus on its key) when the label
// has a buddy: the next control of its page that is not a label or a push
// button. A label that names no control shows its text without the marker.
void GiveLabelsTheirControls(const std::vector<p::DialogControl>& controls, const std::vector<QWidget*>& widgets) {
    // Group captions count as labels, both as owners of a mnemonic and as controls the buddy
    // search skips.
    auto isLabel = [](const p::DialogControl& c) {
        return c.kind == p::DialogControl::Label || c.kind == p::DialogControl::Group;
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(widgets[i]);
        if (!label || !isLabel(controls[i]) || !label->text().contains(QChar('&'))) continue;
        QWidget* buddy = nullptr;
        // The search runs forward only, on the same page, and takes the first match; earlier
        // controls never become buddies.
        for (std::size_t j = i + 1; j < controls.size() && !buddy; ++j) {
            if (controls[j].page == controls[i].page && !isLabel(controls[j]) &&
                controls[j].kind != p::DialogControl::Button)
                buddy = widgets[j];
        }
        if (buddy) label->setBuddy(buddy);
        else label->setText(WithoutMnemonic(label->text()));
    }
}

}  // namespace

// Returns the platform id of the button pressed, mapped from the request's Windows-style flags.
int QtUi::messageBox(const p::MessageBoxRequest& request) {
    QMessageBox box(ActiveParent());
    box.setObjectName(QStringLiteral("qorMessageBox"));
    box.setWindowTitle(ToQtText(request.caption));
    box.setText(ToQtText(request.text));
    // Only the icon bits are compared; any other icon value gives no icon.
    switch (request.flags & p::MB_ICONMASK) {
    case p::MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case p::MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case p::MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case p::MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Buttons in the Windows order, each with its result value.
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    // MB_OK and every type not listed here get one OK button.
    switch (request.flags & p::MB_TYPEMASK) {
    case p::MB_OKCANCEL: buttons = {{QMessageBox::Ok, p::IDOK}, {QMessageBox::Cancel, p::IDCANCEL}}; break;
    case p::MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, p::IDYES}, {QMessageBox::No, p::IDNO}, {QMessageBox::Cancel, p::IDCANCEL}};
        break;
    case p::MB_YESNO: buttons = {{QMessageBox::Yes, p::IDYES}, {QMessageBox::No, p::IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, p::IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    // The default-button bits shifted down by 8 give a zero-based index, so masked bits of 0x100
    // give 1, the second button. An index past the last button falls back to the first.
    std::size_t defaultIndex = (request.flags & p::MB_DEFMASK) >> 8;
    if (defaultIndex >= buttons.size()) defaultIndex = 0;
    box.setDefaultButton(buttons[defaultIndex].first);
    // Escape answers Cancel where there is one, OK for a lone OK button.
    if (all & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.size() == 1) box.setEscapeButton(QMessageBox::Ok);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& b : buttons)
        if (clicked && clicked == box.button(b.first)) return b.second;
    // The box closed without a listed button: a lone OK answers IDOK, otherwise IDCANCEL.
    return buttons.size() == 1 ? p::IDOK : p::IDCANCEL;
}

namespace {

// The dialog's frame: title, font, the text above, one layout per page (a
// dialog without pages has one) and the row the buttons go in.
struct DialogFrame {
    // Indexed by the page number a control names; pages[0] is the single layout when the request
    // has no pages.
    std::vector<QVBoxLayout*> pages;
    QHBoxLayout* buttonRow = nullptr;
};

// All layouts and widgets made here end up owned by `dialog`, so they go when the stack dialog
// does.
DialogFrame BuildDialogFrame(QDialog& dialog, const p::DialogRequest& request) {
    dialog.setObjectName(QStringLiteral("qorDialog"));
    dialog.setWindowTitle(ToQtText(request.title));
    // The font changes only when a face or a positive point size is given; otherwise the dialog
    // keeps the inherited one.
    if (!request.fontFace.empty() || request.fontPointSize > 0) {
        QFont font = dialog.font();
        if (!request.fontFace.empty()) font.setFamily(QString::fromStdString(request.fontFace));
        if (request.fontPointSize > 0) font.setPointSize(request.fontPointSize);
        dialog.setFont(font);
    }
    auto* outer = new QVBoxLayout(&dialog);
    if (!request.text.empty()) outer->addWidget(new QLabel(ToQtText(request.text)));
    DialogFrame frame;
    if (request.pages.empty()) {
        auto* layout = new QVBoxLayout;
        outer->addLayout(layout);
        frame.pages.push_back(layout);
    } else {
        auto* tabs = new QTabWidget;
        for (const auto& caption : request.pages) {
            auto* page = new QWidget;
            frame.pages.push_back(new QVBoxLayout(page));
            tabs->addTab(page, ToQtText(caption));
        }
        outer->addWidget(tabs);
    }
    frame.buttonRow = new QHBoxLayout;
    // The stretch comes first so the buttons added later sit at the right.
    frame.buttonRow->addStretch();
    outer->addLayout(frame.buttonRow);
    return frame;
}

// The widget of one control; radio buttons of a page share `group`, and a
// button ends the dialog with its id.
QWidget* MakeControlWidget(QDialog& dialog, const p::DialogControl& control, int defaultButton,
                           QButtonGroup*& group) {
    switch (control.kind) {
    case p::DialogControl::Label: return new QLabel(ToQtText(control.text));
    case p::DialogControl::Group: {
        auto* label = new QLabel(ToQtText(control.text));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    }
    case p::DialogControl::Radio: {
        auto* radio = new QRadioButton(ToQtText(control.text));
        // `group` is the caller's slot for this page and is created at the first radio, so radios
        // of one page are exclusive and separate pages stay independent.
        if (!group) group = new QButtonGroup(&dialog);
        group->addButton(radio);
        radio->setChecked(control.checked);
        return radio;
    }
    case p::DialogControl::Check: {
        auto* check = new QCheckBox(ToQtText(control.text));
        check->setChecked(control.checked);
        return check;
    }
    case p::DialogControl::Edit: return new QLineEdit(ToQtText(control.text));
    case p::DialogControl::Button: {
        auto* button = new QPushButton(ToQtText(control.text));
        const int id = control.id;
        // `dialog` owns the button and so outlives it; done(id) ends exec with the control's id.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, id] { dialog.done(id); });
        // Only the button whose id equals the request's default reacts to Enter.
        button->setDefault(id == defaultButton);
        button->setAutoDefault(id == defaultButton);
        return button;
    }
    }
    // A kind not listed gets an empty label, so the widget list stays parallel to the controls.
    return new QLabel;
}

// The controls as the user left them: radio and check marks, edit texts.
p::DialogResult ReadDialogResult(int code, const p::DialogRequest& request, const std::vector<QWidget*>& widgets) {
    p::DialogResult result;
    // exec gives 0 when the window is closed or Escape is pressed; a button id of 0 or less would
    // also read as Cancel.
    result.button = code > 0 ? code : p::IDCANCEL;  // closing the window is Cancel
    result.controls = request.controls;
    for (std::size_t i = 0; i < result.controls.size(); ++i) {
        auto& control = result.controls[i];
        if (auto* radio = qobject_cast<QRadioButton*>(widgets[i])) {
            control.checked = radio->isChecked();
            // checkedRadio holds the first checked radio in control order, over all pages, and
            // stays 0 when none is checked.
            if (control.checked && result.checkedRadio == 0) result.checkedRadio = control.id;
        } else if (auto* check = qobject_cast<QCheckBox*>(widgets[i])) {
            control.checked = check->isChecked();
        } else if (auto* edit = qobject_cast<QLineEdit*>(widgets[i])) {
            control.text = ToUtf8(edit->text());
        }
    }
    return result;
}

}  // namespace

p::DialogResult QtUi::dialog(const p::DialogRequest& request) {
    QDialog dialog(ActiveParent());
    const DialogFrame frame = BuildDialogFrame(dialog, request);
    // operator[] yields a null slot on a page's first control, which MakeControlWidget fills at
    // the first radio.
    std::map<std::size_t, QButtonGroup*> radioGroups;  // one exclusive group per page
    std::vector<QWidget*> widgets(request.controls.size(), nullptr);
    for (std::size_t i = 0; i < request.controls.size(); ++i) {
        const auto& control = request.controls[i];
        // A negative or out-of-range page puts the control on page 0.
        const std::size_t page =
            control.page >= 0 && static_cast<std::size_t>(control.page) < frame.pages.size() ? control.page : 0;
        QWidget* widget = MakeControlWidget(dialog, control, request.defaultButton, radioGroups[page]);
        // The name carries the id; for example, id 12 gives "control12".
        widget->setObjectName(QStringLiteral("control%1").arg(control.id));
        widget->setEnabled(control.enabled);
        if (control.kind == p::DialogControl::Button)
            frame.buttonRow->addWidget(widget);
        else
            frame.pages[page]->addWidget(widget);
        // Visibility is set after the layout has given the widget a parent; setVisible(true) on a
        // parentless widget would open it as its own window.
        widget->setVisible(control.visible);
        widgets[i] = widget;
    }
    // Runs after every widget exists, because a label's buddy is a later control.
    GiveLabelsTheirControls(request.controls, widgets);
    return ReadDialogResult(dialog.exec(), request, widgets);
}

namespace {

// A parentless top-level window with one label per field, a bar and a Cancel button; the caller
// polls cancelled() while it works.
class QtProgressWindow : public p::ProgressWindow {
public:
    explicit QtProgressWindow(const p::ProgressRequest& request) : window_(new QWidget(nullptr, Qt::Window)) {
        window_->setObjectName(QStringLiteral("qorProgress"));
        window_->setWindowTitle(ToQtText(request.title));
        auto* layout = new QVBoxLayout(window_);
        auto* form = new QFormLayout;
        for (const auto& field : request.fields) {
            auto* value = new QLabel(ToQtText(field.value));
            form->addRow(ToQtText(field.label), value);
            fields_[field.id] = value;
        }
        layout->addLayout(form);
        bar_ = new QProgressBar;
        // The range matches permille, and setPermille clamps, e.g. 1200 to 1000 and -5 to 0.
        bar_->setRange(0, 1000);
        bar_->setTextVisible(false);
        layout->addWidget(bar_);
        auto* cancel = new QPushButton(ToQtText(request.cancelText));
        // The click only sets the flag; nothing stops until the caller reads cancelled().
        QObject::connect(cancel, &QPushButton::clicked, [this] { cancelled_ = true; });
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        window_->show();
        // Lets the window paint before the caller's work begins.
        QCoreApplication::processEvents();
    }
    ~QtProgressWindow() override { close(); }

    void setField(int id, const std::string& value) override {
        const auto found = fields_.find(id);
        if (found != fields_.end() && found->second) found->second->setText(ToQtText(value));
    }
    void setPermille(int permille) override {
        if (bar_) bar_->setValue(std::clamp(permille, 0, 1000));
    }
    bool cancelled() const override { return cancelled_; }
    void close() override {
        // The QPointer reads null once the window is deleted, so a later close(), such as the
        // destructor's, does nothing.
        if (window_) {
            window_->hide();
            delete window_.data();
        }
    }

private:
    QPointer<QWidget> window_;
    QPointer<QProgressBar> bar_;
    // Keyed by the request's field ids; setField ignores an unknown id or a label already gone.
    std::map<int, QPointer<QLabel>> fields_;
    bool cancelled_ = false;
};

std::optional<std::string> RunFileDialog(const p::FileChooserRequest& request, bool save) {
    QFileDialog dialog(ActiveParent());
    dialog.setObjectName(QStringLiteral("qorFileDialog"));
    if (!request.title.empty()) dialog.setWindowTitle(ToQtText(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts only an existing file; save accepts any name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = ToNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex is 1-based, so 1 picks filters[0]; zero or an out-of-range index also picks
        // the first.
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                              ? request.filterIndex - 1 : 0;
        dialog.selectNameFilter(filters[index]);
    }
    if (!request.initialDirectory.empty())
        dialog.setDirectory(QString::fromStdString(p::NativePath(request.initialDirectory)));
    if (!request.initialName.empty()) dialog.selectFile(ToQtText(request.initialName));
    // A cancel or an empty selection gives no value; otherwise the result is the first selected
    // path in UTF-8.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToUtf8(dialog.selectedFiles().first());
}

}  // namespace

std::unique_ptr<p::ProgressWindow> QtUi::progress(const p::ProgressRequest& request) {
    return std::make_unique<QtProgressWindow>(request);
}

std::optional<std::string> QtUi::openFile(const p::FileChooserRequest& request) {
    return RunFileDialog(request, false);
}

std::optional<std::string> QtUi::saveFile(const p::FileChooserRequest& request) {
    return RunFileDialog(request, true);
}

std::optional<std::string> QtUi::chooseFolder(const p::FolderChooserRequest& request) {
    QFileDialog dialog(ActiveParent());
    dialog.setObjectName(QStringLiteral("qorFolderDialog"));
    dialog.setWindowTitle(ToQtText(request.prompt));
    dialog.setLabelText(QFileDialog::LookIn, ToQtText(request.prompt));
    dialog.setFileMode(QFileDialog::Directory);
    // Only folders are listed, and only a folder can be accepted.
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!request.initialFolder.empty()) dialog.setDirectory(ToQtText(request.initialFolder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString folder = dialog.selectedFiles().first();
    // An empty path counts as no choice.
    if (folder.isEmpty()) return std::nullopt;
    return ToUtf8(folder);
}

// Handles pending events so that windows repaint and a Cancel click is seen during long work.
void QtUi::pump() { QCoreApplication::processEvents(); }

// The sound type is ignored; every call gives the one system beep.
void QtUi::beep(unsigned) { QApplication::beep(); }

}  // namespace qor
