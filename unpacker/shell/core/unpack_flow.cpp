/*
 * Runs the unpack in two layers. RunUnpackFlow gathers the archive and folder through the
 * installed UI and stops quietly on a cancel; RunUnpack hands them to UnpackArchive, which shows
 * its own messages.
 */
#include "core/unpack_flow.h"

#include "core/dispatcher.h"
#include "core/messages.h"
#include "qor/platform/process.h"
#include "qor/platform/ui.h"

namespace qor {

FlowOutcome RunUnpack(Engines& engines, platform::HWND owner, const std::string& archivePath,
                      const std::string& destFolder, std::string* firstName) {
    std::string name;
    UnpackArchive(engines, owner, archivePath, destFolder, name);
    platform::ShellOpenFolder(destFolder);  // its failure is not reported
    if (firstName) *firstName = name;
    // UnpackArchive empties the name on every reported failure, so an empty name alone means
    // Failed.
    return name.empty() ? FlowOutcome::Failed : FlowOutcome::Unpacked;
}

FlowOutcome RunUnpackFlow(Engines& engines, platform::HWND owner) {
    platform::FileChooserRequest open;
    open.owner = owner;
    open.filter = std::string(messages::kOpenFilter);
    // The index is 1-based: 1 picks the filter's first pair.
    open.filterIndex = 1;
    const auto archive = platform::Ui().openFile(open);
    if (!archive) return FlowOutcome::Cancelled;

    platform::FolderChooserRequest folder;
    folder.owner = owner;
    folder.prompt = std::string(messages::kFolderPrompt);
    const auto dest = platform::Ui().chooseFolder(folder);
    if (!dest) return FlowOutcome::Cancelled;

    return RunUnpack(engines, owner, *archive, *dest);
}

}  // namespace qor
