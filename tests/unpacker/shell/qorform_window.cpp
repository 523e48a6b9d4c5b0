// The real window on Qt's offscreen platform: caption, place and size,
// the panel with its own font; a click runs the flow with chosen answers,
// and the message boxes appear as Qt boxes under the application title.
// Screenshots of the window and of the first box go to the build's test
// area (test-tmp/screenshots).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "core/engines.h"
#include "core/temp_dir.h"
#include "qor_form.h"
#include "qt_ui.h"

// Qt keeps some allocations until the process ends; leak reports of this
// program alone would be about Qt, not about the unpacker.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace qor {
namespace {

// The Qt backend with the two choosers answered by the test.
class AnsweringUi : public QtUi {
public:
    AnsweringUi(std::string archive, std::string folder)
        : archive_(std::move(archive)), folder_(std::move(folder)) {}
    std::optional<std::string> openFile(const platform::FileChooserRequest& request) override {
        filter = request.filter;
        return archive_;
    }
    std::optional<std::string> chooseFolder(const platform::FolderChooserRequest& request) override {
        prompt = request.prompt;
        return folder_;
    }
    std::string filter, prompt;

private:
    std::string archive_, folder_;
};

std::string ScreenshotDir() {
    const std::string dir = std::string(QOR_TEST_TMP) + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

// One application object for the whole program, on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "qorform_window";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};
const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Runs `answer` on the next modal widget that appears while `show` runs.
template <typename Show, typename Answer>
auto WithModal(Show show, Answer answer) {
    QTimer timer;
    bool answered = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (answered || !modal || !modal->isVisible()) return;
        answered = true;
        answer(modal);
    });
    timer.start(20);
    auto result = show();
    timer.stop();
    return result;
}

TEST(QorFormWindow, ShowsAndUnpacksOnClick) {
    setenv("QOR_SHELL_OPEN", "true", 1);

    const std::string dir = std::string(QOR_TEST_TMP) + "/qorform";
    std::filesystem::create_directories(dir);
    const std::string archive = dir + "/some.unknown";
    auto ui = std::make_shared<AnsweringUi>(archive, dir);
    auto previous = platform::InstallUi(ui);
    SetTempDir(GetTempDirectory());

    Engines engines;
    {
        Tqorform form(engines);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("QOR"));
        EXPECT_EQ(form.frameGeometry(), QRect(339, 329, 150, 120));
        TPanel* panel = form.Panel1();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->text(), QStringLiteral("Распаковать"));
        EXPECT_EQ(panel->geometry(), form.rect());
        EXPECT_EQ(panel->font().pixelSize(), 19);
        EXPECT_EQ(form.font().pixelSize(), 11);
        const QString windowShot = QString::fromStdString(ScreenshotDir() + "/qorform.png");
        EXPECT_TRUE(form.grab().save(windowShot));

        // Answer every box with its button, noting what it said.
        QStringList texts, titles;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (texts.isEmpty())
                box->grab().save(QString::fromStdString(ScreenshotDir() + "/messagebox.png"));
            texts << box->text();
            titles << box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start(20);
        QTest::mouseClick(panel, Qt::LeftButton);
        answer.stop();

        EXPECT_EQ(ui->prompt, "Куда распаковать");
        EXPECT_EQ(ui->filter.substr(0, 4), "*|*|");
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0], QStringLiteral("Не пойму, что за формат файла?"));
        EXPECT_EQ(texts[1], QStringLiteral("VeskUnpack: \nНе удалось распаковать файл: \n") +
                                QString::fromStdString(archive));
        EXPECT_EQ(titles, QStringList({"[-QOR-]", "[-QOR-]"}));
    }
    platform::InstallUi(previous);
    SetTempDir({});
    std::filesystem::remove_all(dir);
}

// Buttons and result values of the boxes, the default button taking Enter.
TEST(QtUiBackend, MessageBoxButtonsAndResults) {
    QtUi ui;
    struct Case { unsigned flags; int result; };
    const Case cases[] = {
        {platform::MB_OK, platform::IDOK},
        {platform::MB_OKCANCEL | platform::MB_DEFBUTTON2, platform::IDCANCEL},
        {platform::MB_YESNO | platform::MB_ICONQUESTION, platform::IDYES},
        {platform::MB_YESNO | platform::MB_DEFBUTTON2, platform::IDNO},
        {platform::MB_YESNOCANCEL | platform::MB_DEFBUTTON3, platform::IDCANCEL},
    };
    for (const auto& c : cases) {
        platform::MessageBoxRequest request;
        request.caption = "title";
        request.text = "line one\rline two";
        request.flags = c.flags;
        QString text;
        const int result = WithModal([&] { return ui.messageBox(request); }, [&](QWidget* modal) {
            text = qobject_cast<QMessageBox*>(modal)->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        EXPECT_EQ(result, c.result) << c.flags;
        EXPECT_EQ(text, QStringLiteral("line one\nline two"));
    }
}

// A dialog built from its description reports the button that ended it and
// the final states of its radio buttons, check boxes and edits.
TEST(QtUiBackend, DialogFromDescription) {
    QtUi ui;
    using C = platform::DialogControl;
    platform::DialogRequest request;
    request.title = "Settings";
    request.pages = {"One", "Two"};
    request.controls = {
        {C::Radio, 10, "first", true, true, true, 0},   {C::Radio, 11, "second", false, true, true, 0},
        {C::Check, 20, "check", false, true, true, 1},  {C::Edit, 30, "initial", false, true, true, 1},
        {C::Button, platform::IDOK, "OK", false, true, true, 0},
        {C::Button, 7, "Other", false, true, true, 0},
    };
    const auto result = WithModal([&] { return ui.dialog(request); }, [](QWidget* modal) {
        modal->findChild<QRadioButton*>("control11")->click();
        modal->findChild<QCheckBox*>("control20")->click();
        modal->findChild<QLineEdit*>("control30")->setText("typed");
        modal->findChild<QPushButton*>("control7")->click();
    });
    EXPECT_EQ(result.button, 7);
    EXPECT_EQ(result.checkedRadio, 11);
    ASSERT_EQ(result.controls.size(), 6u);
    EXPECT_FALSE(result.controls[0].checked);
    EXPECT_TRUE(result.controls[1].checked);
    EXPECT_TRUE(result.controls[2].checked);
    EXPECT_EQ(result.controls[3].text, "typed");

    // Closing the window is Cancel, with the initial states kept.
    const auto closed = WithModal([&] { return ui.dialog(request); }, [](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(closed.button, platform::IDCANCEL);
    EXPECT_EQ(closed.checkedRadio, 10);
}

// The '&' of a label marks its mnemonic: the label gets the control it
// names as buddy, and its key moves the focus there; a label that names no
// control shows its text without the marker. Buttons keep theirs.
TEST(QtUiBackend, LabelMnemonicsNameTheirControls) {
    QtUi ui;
    using C = platform::DialogControl;
    platform::DialogRequest request;
    request.title = "Overwrite";
    request.text = "a.txt is same or newer";
    request.controls = {
        {C::Group, 20, "&Process", false, true, true, 0},    {C::Radio, 21, "Over&Write", true, true, true, 0},
        {C::Radio, 22, "&Skip", false, true, true, 0},        {C::Label, 30, "Tom && &Jerry", false, true, true, 0},
        {C::Button, platform::IDOK, "&Ok", false, true, true, 0},
    };
    // Names only: the widgets end with the dialog.
    QString shown, buddy, focused, okText;
    WithModal([&] { return ui.dialog(request); }, [&](QWidget* modal) {
        QWidget* named = modal->findChild<QLabel*>("control20")->buddy();
        buddy = named ? named->objectName() : QString();
        shown = modal->findChild<QLabel*>("control30")->text();
        okText = modal->findChild<QPushButton*>("control1")->text();
        // The key goes to the active window only: wait until it is.
        modal->activateWindow();
        if (QTest::qWaitForWindowActive(modal)) {
            modal->findChild<QRadioButton*>("control22")->setFocus();
            QTest::keyClick(modal, Qt::Key_P, Qt::AltModifier);
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        }
        modal->findChild<QPushButton*>("control1")->click();
    });
    EXPECT_EQ(buddy, QStringLiteral("control21"));
    EXPECT_EQ(focused, QStringLiteral("control21"));
    EXPECT_EQ(shown, QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(okText, QStringLiteral("&Ok"));  // QPushButton renders its own mnemonic
}

TEST(QtUiBackend, ProgressWindowFieldsBarAndCancel) {
    QtUi ui;
    platform::ProgressRequest request;
    request.title = "Extracting";
    request.fields = {{1, "File", "a.txt"}, {2, "Bytes", "0"}};
    auto progress = ui.progress(request);
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "qorProgress" && w->isVisible()) window = w;
    ASSERT_NE(window, nullptr);
    progress->setField(2, "1 024");
    progress->setPermille(1500);
    EXPECT_EQ(window->findChild<QProgressBar*>()->value(), 1000);
    bool seen = false;
    for (QLabel* label : window->findChildren<QLabel*>()) seen = seen || label->text() == "1 024";
    EXPECT_TRUE(seen);
    window->grab().save(QString::fromStdString(ScreenshotDir() + "/progress.png"));
    EXPECT_FALSE(progress->cancelled());
    window->findChild<QPushButton*>()->click();
    EXPECT_TRUE(progress->cancelled());
    progress->close();
    progress.reset();
}

TEST(QtUiFilters, VclFilterBecomesNameFilters) {
    const QStringList filters = ToNameFilters("*|*|*.elka;*.sssr|*.elka;*.sssr");
    EXPECT_EQ(filters, QStringList({"* (*)", "*.elka;*.sssr (*.elka *.sssr)"}));
    EXPECT_EQ(ToQtText("a\rb\r\nc"), QStringLiteral("a\nb\nc"));
}

}  // namespace
}  // namespace qor
