#pragma once
// Path forms of the library: drive-rooted ("X:"), UNC-rooted
// ("\\server\share") and relative paths. These are pure string functions
// over '\' separators ('/' is accepted wherever '\' is); the platform layer
// turns '\' into '/' only at the system call. Multi-byte characters are
// never split while scanning.
#include <cstddef>
#include <string>
#include <string_view>

#include "frame/command_options.h"
#include "qor/platform/path_components.h"

namespace kelt {

constexpr size_t kPathMax = 512;  // characters; fields are 513 bytes

using qor::platform::IsSeparator;

// Copy of the path with every '/' turned into '\'.
std::string NormalisePath(std::string_view path);
void NormalisePathInPlace(std::string& path);

// True when the path starts with a drive letter and a colon.
inline bool HasDrive(std::string_view path) { return qor::platform::HasDriveLetter(path); }

// 2: drive root ("C:", "C:\"); 1: UNC root ("\\srv\shr", "\\srv\shr\");
// 0: anything else.
int RootKind(std::string_view path);

// Length of the path's root: "X:" plus its separator, the UNC prefix up to
// and including the separator after the share name, a single leading
// separator, or 0 for a relative path.
inline size_t RootLength(std::string_view path) {
    return qor::platform::RootLength(path, qor::platform::kWindowsRoots);
}

// Length of the "\\server\share" prefix without its trailing separator, or
// 0 when the path is not UNC-rooted.
using qor::platform::UncPrefixLength;

// After an optional "X:", the path starts with a separator.
bool IsAbsolutePath(std::string_view path);

// The path cut after its last separator ("C:\a\b.txt" -> "C:\a\"); a bare
// "X:" stays whole; no separator gives "".
std::string DirectoryPart(std::string_view path);
// The second form: cut after the last of ':', '\' and '/' that follows the
// root (or right after the root when none does).
std::string DirectoryPartAfterRoot(std::string_view path);
// What follows the directory part.
std::string FileNamePart(std::string_view path);

// Member path as stored in an archive to the path it is written to, by the
// extraction's directory mode: Relative and KeepRoot drop a leading "X:"
// or "\\server\share"; Relative also drops one leading separator; KeepDrive
// keeps the path. An empty result becomes "null.bin".
std::string MemberPathToOutputPath(std::string_view memberPath, FullPath directoryMode);

// Joins a directory and a name with exactly one '\' between them.
std::string JoinPath(std::string_view directory, std::string_view name);

}  // namespace kelt
