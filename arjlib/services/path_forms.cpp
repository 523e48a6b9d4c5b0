/*
 * Pure string helpers over Windows-style paths: each function takes a view and returns a new
 * string or value without touching the file system. Roots are found first through HasDrive,
 * UncPrefixLength or RootLength from the header. Splitting and joining then scan bytes for
 * separators after that root.
 */
#include "services/path_forms.h"

// Paths are UTF-8 here. Every byte of a multi-byte UTF-8 character has its
// high bit set, so a byte equal to '\', '/', ':' or '.' is always a whole
// character and a byte-wise scan never splits one.

namespace kelt {

std::string NormalisePath(std::string_view path) {
    std::string out(path);
    NormalisePathInPlace(out);
    return out;
}

void NormalisePathInPlace(std::string& path) {
    for (char& c : path)
        if (c == '/') c = '\\';
}

// A drive path never reaches the UNC test. "C:" and "C:\" give 2, as does "C:" followed by a byte
// below 0x20 whatever comes after it. "C:\x" gives 0. "\\srv\shr" and "\\srv\shr\" give 1;
// "\\srv\shr\a" gives 0.
int RootKind(std::string_view path) {
    if (HasDrive(path)) {
        std::string_view rest = path.substr(2);
        if (rest.empty()) return 2;
        unsigned char c = static_cast<unsigned char>(rest[0]);
        if (c < 0x20) return 2;
        if ((IsSeparator(rest[0]) || rest[0] == '"') && rest.size() == 1) return 2;
        return 0;
    }
    size_t unc = UncPrefixLength(path);
    if (unc == 0) return 0;
    if (unc == path.size()) return 1;
    if (unc + 1 == path.size() && IsSeparator(path[unc])) return 1;
    return 0;
}

// "C:\a" and "\a" are absolute; "C:a", "a" and "" are not.
bool IsAbsolutePath(std::string_view path) {
    size_t i = HasDrive(path) ? 2 : 0;
    return i < path.size() && IsSeparator(path[i]);
}

std::string DirectoryPart(std::string_view path) {
    size_t cut = std::string_view::npos;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i])) cut = i;
    // With no separator anywhere, "C:a.txt" gives "C:" and "a.txt" gives "".
    if (cut == std::string_view::npos) return HasDrive(path) ? std::string(path.substr(0, 2)) : std::string();
    return std::string(path.substr(0, cut + 1));
}

// Unlike DirectoryPart, a ':' after the root also cuts, and the root is never shortened.
// "C:\a:b\c" has root length 3; the ':' sets the cut to 5 and the '\' sets it to 7, giving
// "C:\a:b\".
std::string DirectoryPartAfterRoot(std::string_view path) {
    size_t root = RootLength(path);
    size_t cut = root;
    for (size_t i = root; i < path.size(); ++i)
        if (IsSeparator(path[i]) || path[i] == ':') cut = i + 1;
    return std::string(path.substr(0, cut));
}

std::string FileNamePart(std::string_view path) {
    // The drive is skipped first, so "C:a.txt" gives "a.txt". A trailing separator, as in "dir\",
    // gives "".
    size_t start = HasDrive(path) ? 2 : 0;
    for (size_t i = start; i < path.size(); ++i)
        if (IsSeparator(path[i])) start = i + 1;
    return std::string(path.substr(start));
}

// Under Relative, "C:\a\b" gives "a\b"; under KeepRoot it gives "\a\b". Only one separator goes,
// so "C:\\a" gives "\a" under Relative. A member that is only a root, such as "C:", becomes
// "null.bin".
std::string MemberPathToOutputPath(std::string_view memberPath, FullPath directoryMode) {
    std::string_view p = memberPath;
    if (directoryMode != FullPath::KeepDrive) {
        if (HasDrive(p)) p.remove_prefix(2);
        else if (size_t unc = UncPrefixLength(p)) p.remove_prefix(unc);
        if (directoryMode == FullPath::Relative && !p.empty() && IsSeparator(p[0])) p.remove_prefix(1);
    }
    if (p.empty()) return "null.bin";
    return std::string(p);
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string out(directory);
    while (!name.empty() && IsSeparator(name[0])) name.remove_prefix(1);
    // No separator is added after an empty directory or a bare drive, so "C:" and "x" give "C:x".
    if (!out.empty() && !IsSeparator(out.back()) && !(out.size() == 2 && HasDrive(out))) out += '\\';
    out += name;
    return out;
}

}  // namespace kelt
