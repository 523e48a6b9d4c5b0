#pragma once
// The Qt backend of the user-interface service: every message box, dialog,
// progress window and chooser of the process (the ARJ library's included)
// appears as a Qt widget once this is installed.
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "qor/platform/ui.h"

namespace qor {

class QtUi : public platform::UiService {
public:
    int messageBox(const platform::MessageBoxRequest& request) override;
    platform::DialogResult dialog(const platform::DialogRequest& request) override;
    std::unique_ptr<platform::ProgressWindow> progress(const platform::ProgressRequest& request) override;
    std::optional<std::string> openFile(const platform::FileChooserRequest& request) override;
    std::optional<std::string> saveFile(const platform::FileChooserRequest& request) override;
    std::optional<std::string> chooseFolder(const platform::FolderChooserRequest& request) override;
    void pump() override;
    void beep(unsigned type) override;
    bool interactive() const override { return true; }
};

// UTF-8 text with '\r' or "\r\n" line breaks as a Qt string with '\n'.
QString ToQtText(const std::string& text);
// "desc|pattern|desc|pattern..." as Qt name filters, "desc (pattern ...)".
QStringList ToNameFilters(const std::string& filter);

}  // namespace qor
