#pragma once
// Loading and unloading of the library (process attach and detach), and
// the library-wide functions behind the state exports.
#include <cstdint>

namespace kelt {

// Sets the library-wide state to its load-time defaults, picks the user's
// default language, reads the stored settings and registers the owner
// notification message. Returns false when the load must fail.
bool LibraryLoad();
// Frees every tracked block still alive and forgets the language.
void LibraryUnload();

// Language of a language identifier: 1041 Japanese, 1033 English, other
// values the user's default language (Japanese when its primary language is
// 0x11). Refused (0) while a call is running.
int SetLanguageSpecified(uint16_t languageId);

// The version told to the calling process: from the version list when the
// process's base name is listed there, else the stored Kelt32Version.
int VersionForProcess();
// The same for a given process base name.
int VersionFor(const char* processName);

// KeltSetPriority: records the priority and chooses SleepUnit. Refused (0)
// while a call is running.
int SetPriority(int priority);

// KeltSetCP / KeltGetCP.
int SetCodePage(uint32_t codePage);
uint32_t GetCodePage();

// KeltQueryFunctionList: the fixed function-number table (0..104).
int QueryFunction(int number);

}  // namespace kelt
