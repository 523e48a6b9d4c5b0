#pragma once
// Paths as a tool shows them, the destination folder it writes into, and
// its end on Ctrl-C.
#include <string>

#include "command_line.h"

namespace qor::tools {

// A path of this machine as shown to the user: with the system's separator.
std::string Shown(const std::string& path);

// Makes `folder` and the folders above it when missing; when that fails,
// says so on standard error ("TOOL: cannot create FOLDER") and returns false.
bool MakeDestination(const Tool& tool, const std::string& folder);

// After Ctrl-C: removes the file being written (when one is named), says
// "TOOL: interrupted" on standard error and returns kExitInterrupted.
int Interrupted(const Tool& tool, const std::string& partialFile = {});

}  // namespace qor::tools
