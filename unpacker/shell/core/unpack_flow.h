#pragma once
// The one thing a user does with the unpacker: pick an archive and a
// folder, unpack the first member there, then see the folder in the shell.
#include <optional>
#include <string>

#include "core/engines.h"
#include "qor/platform/window.h"

namespace qor {

enum class FlowOutcome {
    Cancelled,  // a chooser was cancelled: no message, no shell
    Unpacked,   // a member was extracted
    Failed,     // reported failure (unknown format, engine failure or error)
};

// The click on the panel: the file-open dialog, the folder chooser, then
// RunUnpack. Exceptions from unguarded engines leave it before the shell.
FlowOutcome RunUnpackFlow(Engines& engines, platform::HWND owner);

// The unpack and the shell "open" of the folder (as chosen, unchanged),
// whatever the outcome. `firstName` receives the extracted name.
FlowOutcome RunUnpack(Engines& engines, platform::HWND owner, const std::string& archivePath,
                      const std::string& destFolder, std::string* firstName = nullptr);

}  // namespace qor
