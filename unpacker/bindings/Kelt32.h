#pragma once
// Binding to Kelt32J.DLL (ARJ archives, the project's own library).
#include <string>

#include "bindings/archiver_binding.h"

namespace qor::bindings::Kelt32 {

// Library path, prefix, stub text, command line and the entries of this member.
const ArchiverProfile& Profile();
// The module's binding, bound on first use (the program binds it at start).
ArchiverBinding& Binding();

// Extracts the archive's first member into `dest` (ending in a backslash)
// through `binding` and returns the name it has there, in UTF-8; empty when
// the library reports any member failed, skipped or left incomplete.
std::string ExtractFirstWith(ArchiverBinding& binding, HWND owner, const std::string& archive,
                             const std::string& dest);
// The same through the module's binding (the dispatcher's engine).
std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest);

}  // namespace qor::bindings::Kelt32
