#pragma once
// UnpackArchive: picks the engine for an archive by its extension, has it
// extract the first member into the destination, and tells the user how it
// went in a message box.
#include <string>

#include "core/engines.h"
#include "qor/platform/window.h"

namespace qor {

// `destFolder` as chosen; the engines get it ending in one backslash.
// `firstName` is emptied first and holds the extracted member's name on
// success. Exceptions of the engines that do not guard their own failures
// (the cabinet row, any engine's unexpected error) leave this call.
void UnpackArchive(Engines& engines, platform::HWND owner, const std::string& archivePath,
                   const std::string& destFolder, std::string& firstName);

// The destination as every engine receives it: ending in a backslash (a
// trailing '/' counts as the separator and becomes the backslash).
std::string WithTrailingBackslash(const std::string& folder);

// Modal box with one OK button under the application title.
void ShowMessage(const std::string& text, unsigned icon = 0);

}  // namespace qor
