/*
 * Path and directory services over the platform file-system layer. Paths are normalised first,
 * then split into a root and components, which Join puts back together with '\' so a path can be
 * walked level by level. Failures store the system error in the shared state's LastSystemError,
 * while an unreachable root or an unconvertible file time raises a fatal error instead. A
 * directory search lists and sorts the whole folder once in MyFindFirst, which also closes any
 * earlier search in the same DirectorySearch; MyFindNext then hands out one matching entry per
 * call from the cursor kept there.
 */
#include "services/directories.h"

#include <algorithm>

#include "frame/fatal.h"
#include "frame/state.h"
#include "qor/platform/path_components.h"
#include "qor/platform/process.h"
#include "services/path_forms.h"
#include "services/time_convert.h"

namespace kelt {

namespace fs = qor::platform;

namespace {

// Captures the platform's last error right after the failing call, before another call can change
// it.
void StoreSystemError() { State().LastSystemError = fs::GetLastError(); }

// `path` without trailing separators, its root kept whole.
std::string TrimTrailingSeparators(std::string_view path) {
    // Only characters past the root can be trimmed, so a bare root comes back unchanged.
    size_t root = RootLength(path);
    size_t end = path.size();
    while (end > root && IsSeparator(path[end - 1])) --end;
    return std::string(path.substr(0, end));
}

// The path's root and its components after it (empty ones dropped).
std::vector<std::string> Components(std::string_view path, std::string& root) {
    const fs::SplitPath split = fs::SplitPathComponents(path, fs::kWindowsRoots);
    root.assign(split.rootText);
    std::vector<std::string> parts;
    // Empty components are dropped, so Join never produces an empty level.
    for (const fs::PathComponent& c : split.components)
        if (c.kind != fs::ComponentKind::Empty) parts.emplace_back(c.text);
    return parts;
}

// Joins the root with the first `count` parts, putting '\' only between parts. With root R, parts
// {a, b} and count 2 the result is R + "a\b"; no separator is added after the root.
std::string Join(const std::string& root, const std::vector<std::string>& parts, size_t count) {
    std::string out = root;
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) out += '\\';
        out += parts[k];
    }
    return out;
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// True once `maxSpaces` consecutive blanks occur anywhere in `s`. With maxSpaces 3, "a  b" passes
// and "a   b" fails; any non-blank character, a tab included, resets the run.
bool BlankRunTooLong(std::string_view s, int32_t maxSpaces) {
    int32_t run = 0;
    for (char c : s) {
        run = c == ' ' ? run + 1 : 0;
        if (run >= maxSpaces) return true;
    }
    return false;
}

// Byte length of the UTF-8 sequence at `i`, taken from its lead byte: 0xC3 gives 2, 0xE2 gives 3
// and 0xF0 gives 4. Continuation or invalid bytes count as 1, and the length is clipped so it
// never runs past the end of `s`.
size_t CharLen(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return std::min(n, s.size() - i);
}

// Recursive matcher of `name` from byte `n` against `pattern` from byte `p`. Literal characters
// are compared as whole UTF-8 sequences, byte for byte, so case matters.
bool MatchFrom(std::string_view name, size_t n, std::string_view pattern, size_t p) {
    while (p < pattern.size()) {
        char pc = pattern[p];
        if (pc == '*') {
            // "*" at the end, or ".*" / "." ending the pattern, handled by the
            // loop below: try every split that stays inside the component.
            size_t k = n;
            for (;;) {
                // Tries the rest of the pattern at each later position, shortest run first. For
                // "a*c" against "abbc" the star covers "", then "b", then "bb", where it succeeds.
                if (MatchFrom(name, k, pattern, p + 1)) return true;
                if (k >= name.size()) return false;
                char c = name[k];
                // A star run may not cross a separator, blank or tab, so inside a longer pattern
                // it never spans two components or a space.
                if (IsSeparator(c) || c == ' ' || c == '\t') return false;
                k += CharLen(name, k);
            }
        }
        // A pattern ending in "." or ".*" also matches a name that ends here
        // without an extension.
        if (pc == '.' && n == name.size() &&
            (p + 1 == pattern.size() || (p + 2 == pattern.size() && pattern[p + 1] == '*')))
            return true;
        if (n >= name.size()) return false;
        size_t nl = CharLen(name, n);
        if (pc == '?') {
            n += nl;
            ++p;
            continue;
        }
        size_t pl = CharLen(pattern, p);
        // A separator in the pattern matches whichever separator character stands at that point in
        // the name.
        if (IsSeparator(pc) && IsSeparator(name[n])) {
            ++n;
            ++p;
            continue;
        }
        if (pl != nl || name.compare(n, nl, pattern.substr(p, pl)) != 0) return false;
        n += nl;
        p += pl;
    }
    // Once the pattern is used up, the match holds only if the name is too, so pattern "a" does
    // not match "ab".
    return n == name.size();
}

// Decides whether a listed entry belongs to the search. "." and ".." never do, and folders are
// left out under skipDirectories. The name must match, through the caller's matcher when one is
// set. An entry with hidden, system or directory bits is taken only if the filter shares one of
// those bits with it, or both carry the bit named volume.
bool Taken(const DirectorySearch& s, const fs::FindData& e) {
    constexpr uint32_t special = fs::FILE_ATTRIBUTE_HIDDEN | fs::FILE_ATTRIBUTE_SYSTEM | fs::FILE_ATTRIBUTE_DIRECTORY;
    constexpr uint32_t volume = 0x08;
    if (e.name == "." || e.name == "..") return false;
    if (s.skipDirectories && (e.attributes & fs::FILE_ATTRIBUTE_DIRECTORY)) return false;
    const NameMatcher& m = s.matcher;
    bool matches = m ? m(e.name, s.namePattern) : MatchFileName(e.name, s.namePattern);
    if (!matches) return false;
    // Plain entries need no filter bit; a hidden file, for example, is taken only when the filter
    // includes FILE_ATTRIBUTE_HIDDEN.
    if ((e.attributes & special) == 0) return true;
    if (e.attributes & s.filter & special) return true;
    return (e.attributes & s.filter & volume) != 0;
}

}  // namespace

bool FindDirectory(std::string_view path) {
    std::string p = NormalisePath(path);
    int kind = RootKind(p);
    // For RootKind 1 or 2 the path is tested untrimmed, and a miss stores the system error before
    // raising ERROR_NO_DEVICE with the path.
    if (kind == 1 || kind == 2) {
        if (fs::DirectoryExists(p)) return true;
        StoreSystemError();
        Fatal(ERROR_NO_DEVICE, "FindDirectory", p.c_str());
    }
    std::string trimmed = TrimTrailingSeparators(p);
    // A path that is empty after trimming is never a directory.
    if (trimmed.empty()) return false;
    return fs::DirectoryExists(trimmed);
}

// Walks the prefixes root+a, then root+a\b and so on, creating each missing one and setting
// *created. Levels made before a failure stay on disk.
bool CreateDirectoryPath(std::string_view path, bool* created) {
    if (created) *created = false;
    std::string p = NormalisePath(path);
    std::string root;
    const std::vector<std::string> parts = Components(p, root);
    // The root itself is never created, and a bare root with no parts succeeds with nothing done.
    for (size_t k = 1; k <= parts.size(); ++k) {
        std::string prefix = Join(root, parts, k);
        if (fs::DirectoryExists(prefix)) continue;
        if (!fs::CreateDirectory(prefix)) {
            StoreSystemError();
            return false;
        }
        if (created) *created = true;
    }
    return true;
}

std::string LongestExistingDirectory(std::string_view path) {
    std::string p = NormalisePath(path);
    std::string root;
    const std::vector<std::string> parts = Components(p, root);
    std::string longest;
    bool any = false;
    // The root counts only when it is non-empty and exists.
    if (!root.empty() && fs::DirectoryExists(root)) {
        longest = root;
        any = true;
    }
    for (size_t k = 1; k <= parts.size(); ++k) {
        std::string prefix = Join(root, parts, k);
        // Stops at the first missing level, so for root+a\b with a missing, b is never tested.
        if (!fs::DirectoryExists(prefix)) break;
        longest = prefix;
        any = true;
    }
    // When neither the root nor the first level exists, the current directory is returned instead.
    if (!any) return CurrentDirectory();
    return longest;
}

std::optional<uint64_t> AvailableDiskSpace(std::string_view path) {
    return fs::GetDiskFreeSpace(NormalisePath(path));
}

// Unlike AvailableDiskSpace, a failure stores the system error and returns the largest uint64_t,
// so any size comparison against it passes.
uint64_t FreeDiskSpace(std::string_view path) {
    auto free = AvailableDiskSpace(path);
    if (!free) {
        StoreSystemError();
        return ~uint64_t{0};
    }
    return *free;
}

uint64_t TotalDiskSpace(std::string_view path) {
    auto total = fs::GetDiskTotalSpace(path);
    if (!total) {
        StoreSystemError();
        return ~uint64_t{0};
    }
    return *total;
}

PathChecks CurrentPathChecks() {
    PathChecks c;
    c.level = Options().PathCheckLevel;
    c.maxSpaces = Options().MaxSpaces;
    return c;
}

// Uses the command's current PathCheckLevel and MaxSpaces options.
int MyGetFullPathName(std::string_view path, std::string& out, bool stayInside) {
    return MyGetFullPathName(path, out, stayInside, CurrentPathChecks());
}

int MyGetFullPathName(std::string_view path, std::string& out, bool stayInside, const PathChecks& checks) {
    std::string p = NormalisePath(path);
    const fs::SplitPath split = fs::SplitPathComponents(p, fs::kWindowsRoots);
    const std::string root(split.rootText);
    std::vector<std::string> kept;
    // On failure `fail` stores root plus the components kept so far, cut to kPathMax, so the
    // caller sees how far the walk got.
    auto fail = [&] {
        out = Join(root, kept, kept.size()).substr(0, kPathMax);
        State().LastSystemError = SYSERR_BAD_PATHNAME;
        return -1;
    };

    std::string tail;  // copied unchanged after a wildcard component
    for (const fs::PathComponent& c : split.components) {
        if (c.kind == fs::ComponentKind::Empty || c.kind == fs::ComponentKind::Dot) continue;
        // Exactly three dots is refused before the ".." test.
        if (fs::IsThreeDots(c.text, fs::ThreeDots::Exact)) return fail();
        if (c.kind == fs::ComponentKind::DotDot) {
            if (checks.level & PATHCHECK_NO_DOTDOT) return fail();
            // With stayInside, "a\..\b" keeps only b, while "..\b" fails because no kept component
            // is left to remove.
            if (stayInside) {
                if (kept.empty() || kept.back() == "..") return fail();
                kept.pop_back();
            } else {
                kept.emplace_back(c.text);
            }
            continue;
        }
        // The blank-run check applies only when the PATHCHECK_BASE_DIR bit is set and maxSpaces is
        // positive.
        if ((checks.level & PATHCHECK_BASE_DIR) && checks.maxSpaces > 0 && BlankRunTooLong(c.text, checks.maxSpaces))
            return fail();
        // The first component holding '*' or '?' ends the walk. It and everything after it are
        // copied from the normalised path at its offset without checks, so in "x\*.txt\..\y" the
        // text "*.txt\..\y" is kept as it stands.
        if (HasWildcard(c.text)) {
            tail = p.substr(c.offset);
            break;
        }
        kept.emplace_back(c.text);
    }
    std::string result = Join(root, kept, kept.size());
    if (!tail.empty()) {
        // A '\' goes between the rebuilt part and the tail unless the result already ends in a
        // separator or is a two-character drive prefix.
        if (!result.empty() && !IsSeparator(result.back()) && !(result.size() == 2 && HasDrive(result))) result += '\\';
        result += tail;
    } else if (split.trailingSeparator && !kept.empty()) {
        result += '\\';
    }
    // A result that is too long is still stored, cut to kPathMax, and the call fails as for a bad
    // path.
    if (result.size() > kPathMax) {
        out = result.substr(0, kPathMax);
        State().LastSystemError = SYSERR_BAD_PATHNAME;
        return -1;
    }
    out = result;
    return static_cast<int>(result.size());
}

bool MatchFileName(std::string_view name, std::string_view pattern) {
    // An empty name or pattern never matches. "*" and "*.*" match any non-empty name, even one
    // with blanks the general matcher would stop at.
    if (name.empty() || pattern.empty()) return false;
    if (pattern == "*.*" || pattern == "*") return true;
    return MatchFrom(name, 0, pattern, 0);
}

// The pattern is rebuilt without stayInside and split into directory and name parts. The
// directory, or "." when there is none, is listed and sorted by the byte order of names, so
// matches come back in that order whatever order the system lists them in.
int MyFindFirst(DirectorySearch& s, std::string_view pattern, uint32_t filter) {
    MyFindClose(s);
    s.filter = filter;
    std::string rebuilt;
    if (MyGetFullPathName(pattern, rebuilt, false) < 0) return -1;
    s.pattern = rebuilt;
    s.directory = DirectoryPart(rebuilt);
    s.namePattern = FileNamePart(rebuilt);
    auto listing = fs::ListDirectory(s.directory.empty() ? std::string(".") : s.directory);
    if (!listing) {
        StoreSystemError();
        return -1;
    }
    s.entries = std::move(*listing);
    std::sort(s.entries.begin(), s.entries.end(),
              [](const fs::FindData& a, const fs::FindData& b) { return a.name < b.name; });
    s.next = 0;
    s.open = true;
    // The first match is fetched at once, so a return of 0 means `s` already describes it.
    return MyFindNext(s);
}

int MyFindNext(DirectorySearch& s) {
    if (!s.open) return -1;
    while (s.next < s.entries.size()) {
        // The cursor moves past every entry looked at, whether it is taken or not.
        const fs::FindData& e = s.entries[s.next++];
        if (!Taken(s, e)) continue;
        s.attributes = e.attributes;
        s.size = e.size;
        s.creation = e.times.creation;
        s.access = e.times.access;
        s.write = e.times.write;
        qor::platform::FileTime local = 0;
        DosDateTime dos = 0;
        // The write time is made local and then converted to MS-DOS date and time, with ClampTime
        // passed as the conversion's flag. A failure at either step is fatal; the entry is not
        // skipped.
        if (!fs::FileTimeToLocalFileTime(e.times.write, local) || !FileTimeToDos(local, Options().ClampTime != 0, dos)) {
            State().LastSystemError = SYSERR_INVALID_DATA;
            Fatal(ERROR_CONVERT_TIME, "MyFindNext", e.name.c_str());
        }
        s.dosTime = dos;
        // `found` is the directory part as it stands followed directly by the entry name, with
        // nothing added between them.
        s.found = s.directory + e.name;
        return 0;
    }
    // An exhausted search closes itself, so later MyFindNext calls return -1 until MyFindFirst
    // runs again.
    MyFindClose(s);
    return -1;
}

void MyFindClose(DirectorySearch& s) {
    s.entries.clear();
    s.next = 0;
    s.open = false;
}

// An unknown current directory yields the normalised form of "".
std::string CurrentDirectory() { return NormalisePath(fs::GetCurrentDirectory().value_or("")); }

std::vector<std::string> FilesMatching(std::string_view folder, std::string_view pattern) {
    std::vector<std::string> names;
    // Unlike MyFindFirst, the folder is used as given. Subfolders are skipped, and hidden or
    // system files are not filtered out.
    auto list = fs::ListDirectory(folder.empty() ? std::string_view(".") : folder);
    if (!list) return names;
    for (const fs::FindData& e : *list) {
        if (e.attributes & fs::FILE_ATTRIBUTE_DIRECTORY) continue;
        if (MatchFileName(e.name, pattern)) names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FindTempFolder() {
    std::string temp = NormalisePath(fs::GetTempPath());
    // Falls back to the current directory when the system gives no temporary path, then makes sure
    // the result ends in '\'.
    if (temp.empty()) temp = CurrentDirectory();
    if (temp.empty() || !IsSeparator(temp.back())) temp += '\\';
    return temp.substr(0, kPathMax);
}

}  // namespace kelt
