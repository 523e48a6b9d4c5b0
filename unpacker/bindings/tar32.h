#pragma once
// Binding to tar32.DLL (TAR and its compressed and packaged forms).
#include <string>

#include "bindings/archiver_binding.h"

namespace qor::bindings::tar32 {

// Library path, prefix, stub text, command line and the rules of this member.
const ArchiverProfile& Profile();
// The module's binding, bound on first use (the program binds it at start).
ArchiverBinding& Binding();
std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest);

}  // namespace qor::bindings::tar32
