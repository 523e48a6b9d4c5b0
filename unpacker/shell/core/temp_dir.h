#pragma once
// The system's temporary folder, always ending in one backslash, set once
// at program start and read by the dispatcher and the engines.
#include <string>

namespace qor {

// The system temporary path with a trailing backslash (a trailing '/' is
// the separator and is written as the backslash).
std::string GetTempDirectory();

const std::string& TempDir();
void SetTempDir(std::string value);  // program start: GetTempDirectory(); end: ""

}  // namespace qor
