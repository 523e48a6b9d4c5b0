#pragma once
// Binding to Kelt32J.DLL (ARJ archives, the project's own library).
#include <string>

#include "bindings/archiver_binding.h"

namespace qor::bindings::Kelt32 {

// Library path, prefix, stub text, command line and the rules of this member.
const ArchiverProfile& Profile();
// The module's binding, bound on first use (the program binds it at start).
ArchiverBinding& Binding();
std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest);

}  // namespace qor::bindings::Kelt32
