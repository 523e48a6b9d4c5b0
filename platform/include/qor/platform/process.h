#pragma once
// Libraries, the program's own location, temporary folder, shell, locale.
#include <string>
#include <string_view>

namespace qor::platform {

// Folder of the running executable, with a trailing '/'.
std::string ProgramDirectory();
// Full path of the running executable (GetModuleFileName of the process).
std::string ProgramPath();

using LibraryHandle = void*;
// LoadLibrary: '\' becomes '/'; a relative path is tried against the
// program's folder first, then as given. nullptr on failure (see
// LastLibraryError).
LibraryHandle LoadLibrary(std::string_view path);
void* GetProcAddress(LibraryHandle library, const char* name);
bool FreeLibrary(LibraryHandle library);
std::string LastLibraryError();
// Path of the shared object containing `address` (GetModuleFileName of a
// library module), empty when unknown.
std::string ModulePathOf(const void* address);

// $TMPDIR, else /tmp, always with one trailing '/'.
std::string GetTempPath();
// The shell's "open" of a folder: xdg-open, started and not waited for.
// QOR_SHELL_OPEN, when set, names the program to run instead (tests).
bool ShellOpenFolder(std::string_view folder);

// User locale facts.
struct NumberFormat { std::string decimal = "."; std::string thousand = ","; };
NumberFormat GetUserNumberFormat();
// Primary language of the user's locale as a Windows LANGID (0x0411
// Japanese, 0x0419 Russian, 0x0409 English ...).
unsigned GetUserDefaultLangID();

}  // namespace qor::platform
