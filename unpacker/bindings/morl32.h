#pragma once
// Binding to MORL32.DLL (LZH archives).
#include <string>

#include "bindings/archiver_binding.h"

namespace qor::bindings::morl32 {

// Library path, prefix, stub text, command line and the rules of this member.
const ArchiverProfile& Profile();
// The module's binding, bound on first use (the program binds it at start).
ArchiverBinding& Binding();
std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest);

}  // namespace qor::bindings::morl32
