/*
 * Answers the library's interface requests with nobody present: message boxes and dialogs get
 * their default results, choosers return nothing and progress gets no window. Each box, dialog and
 * chooser is appended to the record and counted against the limit that reset sets for the input.
 */
#include "fuzz_ui.h"

#include "finding.h"

namespace kelt_fuzz {

namespace ui = qor::platform;

void FuzzUi::reset(size_t limit, std::string* record) {
    limit_ = limit;
    asked_ = 0;
    record_ = record;
}

void FuzzUi::count(const std::string& what) {
    if (record_) *record_ += what + "\n";
    // The question is recorded before it is counted, so the one that crosses the limit still shows
    // in the record; after reset(0, nullptr) the first question is a finding.
    if (++asked_ > limit_)
        Finding("%zu questions and messages for one input, the last: %.200s", asked_, what.c_str());
}

int FuzzUi::messageBox(const ui::MessageBoxRequest& request) {
    count("box [" + request.caption + "] " + request.text + " " + std::to_string(request.flags));
    return ui::MessageBoxDefault(request.flags);
}

ui::DialogResult FuzzUi::dialog(const ui::DialogRequest& request) {
    count("dialog [" + request.title + "] " + request.text);
    return ui::DefaultDialogResult(request);
}

std::unique_ptr<ui::ProgressWindow> FuzzUi::progress(const ui::ProgressRequest&) { return nullptr; }

std::optional<std::string> FuzzUi::openFile(const ui::FileChooserRequest& request) {
    count("open file " + request.initialDirectory + request.initialName);
    return std::nullopt;
}

std::optional<std::string> FuzzUi::saveFile(const ui::FileChooserRequest& request) {
    count("save file " + request.initialDirectory + request.initialName);
    return std::nullopt;
}

std::optional<std::string> FuzzUi::chooseFolder(const ui::FolderChooserRequest& request) {
    count("folder " + request.initialFolder);
    return std::nullopt;
}

}  // namespace kelt_fuzz
