#pragma once
// The file guard: while a library call runs, every file-system change the
// process makes through the C library (create, open for writing, make or
// remove a folder, rename, delete, change times or attributes) must stay
// under the folders the guard allows. Anything else is stopped before it
// happens and reported as a finding, so a hostile name never touches the
// machine, and starting a program from inside the library is a finding too.
#include <string>
#include <vector>

namespace kelt_fuzz {

// Folders (absolute, no trailing '/') under which changes are allowed.
void GuardAllow(std::vector<std::string> folders);
// Between these two calls the guard checks; outside them it passes
// everything through (the host's own files, libFuzzer's corpus).
void GuardBegin(const char* what);
void GuardEnd();

}  // namespace kelt_fuzz
