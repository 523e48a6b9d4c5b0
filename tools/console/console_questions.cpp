/*
 * Wraps the console UI service and forwards every call, bending three things by option. Progress
 * can be replaced by a window that shows nothing. File and folder choosers can be declined without
 * asking. Message boxes of one caption, when nobody is at the terminal, are answered once and the
 * answer is reused.
 */
#include "console_questions.h"

#include <optional>

namespace qor::tools {
namespace {

namespace p = qor::platform;

// Discards every update and never reports a cancel, so a caller's progress loop runs to its end.
class SilentProgress final : public p::ProgressWindow {
public:
    void setField(int, const std::string&) override {}
    void setPermille(int) override {}
    bool cancelled() const override { return false; }
    void close() override {}
};

class ConsoleQuestions final : public p::UiService {
public:
    explicit ConsoleQuestions(ConsoleQuestionsOptions options)
        : options_(std::move(options)), console_(p::MakeConsoleUi()) {}

    int messageBox(const p::MessageBoxRequest& r) override {
        // Only boxes of the chosen caption are cached, and only while the console is not
        // interactive; an empty caption turns caching off.
        if (options_.answerOnceCaption.empty() || r.caption != options_.answerOnceCaption || console_->interactive())
            return console_->messageBox(r);
        // The first box is shown with its default answer, and each later box of that caption
        // returns the same result without being shown.
        if (!onceAnswer_) onceAnswer_ = console_->messageBox(r);
        return *onceAnswer_;
    }
    p::DialogResult dialog(const p::DialogRequest& r) override { return console_->dialog(r); }
    std::unique_ptr<p::ProgressWindow> progress(const p::ProgressRequest& r) override {
        if (options_.silentProgress) return std::make_unique<SilentProgress>();
        return console_->progress(r);
    }
    std::optional<std::string> openFile(const p::FileChooserRequest& r) override {
        // Declining returns nullopt at once, as a cancelled chooser would.
        return options_.choosers ? console_->openFile(r) : std::nullopt;
    }
    std::optional<std::string> saveFile(const p::FileChooserRequest& r) override {
        return options_.choosers ? console_->saveFile(r) : std::nullopt;
    }
    std::optional<std::string> chooseFolder(const p::FolderChooserRequest& r) override {
        return options_.choosers ? console_->chooseFolder(r) : std::nullopt;
    }
    void pump() override { console_->pump(); }
    void beep(unsigned type) override { console_->beep(type); }
    bool interactive() const override { return console_->interactive(); }

private:
    const ConsoleQuestionsOptions options_;
    std::shared_ptr<p::UiService> console_;
    std::optional<int> onceAnswer_;
};

}  // namespace

std::shared_ptr<platform::UiService> MakeConsoleQuestions(const ConsoleQuestionsOptions& options) {
    return std::make_shared<ConsoleQuestions>(options);
}

}  // namespace qor::tools
