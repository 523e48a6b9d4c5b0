// The real window on Qt's offscreen platform: caption, place and size,
// the panel with its own font; a click runs the flow with chosen answers,
// and the message boxes appear as Qt boxes under the application title.
// Screenshots of the window and of the first box go to the build's test
// area (test-tmp/screenshots).
#include <gtest/gtest.h>

#include <QApplication>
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

TEST(QorFormWindow, ShowsAndUnpacksOnClick) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("QOR_SHELL_OPEN", "true", 1);
    static int argc = 1;
    static char name[] = "qorform_window";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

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

TEST(QtUiFilters, VclFilterBecomesNameFilters) {
    const QStringList filters = ToNameFilters("*|*|*.elka;*.sssr|*.elka;*.sssr");
    EXPECT_EQ(filters, QStringList({"* (*)", "*.elka;*.sssr (*.elka *.sssr)"}));
    EXPECT_EQ(ToQtText("a\rb\r\nc"), QStringLiteral("a\nb\nc"));
}

}  // namespace
}  // namespace qor
