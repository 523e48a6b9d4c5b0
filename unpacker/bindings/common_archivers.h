#pragma once
// Bindings to the four common-archiver libraries that the unpacker drives
// alike, one profile each: MORL32.DLL (LZH), Yz1.DLL (YZ1), Bga32.DLL (GZA,
// BZA) and tar32.DLL (TAR and its compressed and packaged forms).
#include <string>

#include "bindings/archiver_binding.h"

namespace qor::bindings {

enum class CommonArchiver { morl32, unyz1, bga32, tar32 };

// Library path, prefix, stub text, command line and the rules of that member.
const ArchiverProfile& Profile(CommonArchiver which);
// Its binding, bound on first use (the program binds them at start).
ArchiverBinding& Binding(CommonArchiver which);
std::string ExtractFirst(CommonArchiver which, HWND owner, const std::string& archive, const std::string& dest);

}  // namespace qor::bindings
