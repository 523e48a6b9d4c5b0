#include "core/dispatcher.h"

#include <exception>

#include "core/messages.h"
#include "qor/platform/fs.h"
#include "qor/platform/ui.h"

namespace qor {

std::string WithTrailingBackslash(const std::string& folder) {
    if (!folder.empty() && folder.back() == '\\') return folder;
    if (!folder.empty() && folder.back() == '/') return folder.substr(0, folder.size() - 1) + '\\';
    return folder + '\\';
}

void ShowMessage(const std::string& text, unsigned icon) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = std::string(messages::kApplicationTitle);
    box.flags = platform::MB_OK | icon;
    platform::Ui().messageBox(box);
}

void UnpackArchive(Engines& engines, platform::HWND owner, const std::string& archivePath,
                   const std::string& destFolder, std::string& firstName) {
    firstName.clear();
    const std::string dest = WithTrailingBackslash(destFolder);
    const auto route = FindRoute(archivePath);

    if (!route) {
        ShowMessage(std::string(messages::kUnknownFormat));
    } else {
        // A destination given that does not exist yet is made, whichever
        // engine then writes there; one that cannot be made fails the row.
        platform::ForceDirectories(dest);
        const auto found = engines.rows.find(route->engine);
        if (found != engines.rows.end() && found->second) {  // else not available
            if (route->family == EngineFamily::Zip || route->family == EngineFamily::Vesk) {
                // The ZIP and BWT archive rows guard their work: an error is
                // shown with the archive's name, and the run ends there.
                try {
                    firstName = found->second(owner, archivePath, dest);
                } catch (const std::exception& error) {
                    firstName.clear();
                    ShowMessage(messages::EngineError(error.what(), archivePath));
                    return;
                }
            } else {
                firstName = found->second(owner, archivePath, dest);
            }
            // The ACE binding reports its own failures.
            if (route->family == EngineFamily::Ace && firstName.empty()) return;
        }
    }

    if (!firstName.empty() && platform::FileExists(dest + firstName)) {
        ShowMessage(messages::Success(firstName));
    } else {
        firstName.clear();
        ShowMessage(messages::Failure(archivePath));
    }
}

}  // namespace qor
