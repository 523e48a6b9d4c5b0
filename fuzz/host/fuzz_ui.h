#pragma once
// The user-interface service of the fuzz targets: nobody is there to
// answer. Every message box takes its default button and every dialog its
// defaults, choosers are cancelled, no progress window is shown (so the
// owner notifications reach the host instead). Everything shown is written
// into the run's record, and a library that keeps asking without end is a
// finding.
#include <cstddef>
#include <memory>
#include <string>

#include "qor/platform/ui.h"

namespace kelt_fuzz {

class FuzzUi final : public qor::platform::UiService {
public:
    // A new input: `limit` questions at most (message boxes and dialogs).
    void reset(size_t limit, std::string* record);

    int messageBox(const qor::platform::MessageBoxRequest& request) override;
    qor::platform::DialogResult dialog(const qor::platform::DialogRequest& request) override;
    std::unique_ptr<qor::platform::ProgressWindow> progress(const qor::platform::ProgressRequest& request) override;
    std::optional<std::string> openFile(const qor::platform::FileChooserRequest& request) override;
    std::optional<std::string> saveFile(const qor::platform::FileChooserRequest& request) override;
    std::optional<std::string> chooseFolder(const qor::platform::FolderChooserRequest& request) override;
    void pump() override {}
    void beep(unsigned) override {}

private:
    void count(const std::string& what);
    size_t limit_ = 0;
    size_t asked_ = 0;
    std::string* record_ = nullptr;
};

}  // namespace kelt_fuzz
