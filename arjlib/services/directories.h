#pragma once
// Directory services: existence tests, creating every level of a path, the
// longest existing directory, free and total space, full path names with
// the checks of PathCheckLevel and MaxSpaces, directory search with the
// library's wildcard rules, and the temporary folder of a call.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"

namespace kelt {

constexpr uint32_t SYSERR_BAD_PATHNAME = 161;

// Whether `path` is an existing directory. A root (drive or UNC) that cannot
// be entered is the fatal error 0x8033 naming "FindDirectory".
bool FindDirectory(std::string_view path);

// Creates every missing level of `path`, from its root. `created` tells
// whether anything was made. Fails with the system error at the first level
// that cannot be created.
bool CreateDirectoryPath(std::string_view path, bool* created = nullptr);

// The longest prefix of `path` that is an existing directory (the current
// directory for a relative path whose first component does not exist).
std::string LongestExistingDirectory(std::string_view path);

// Bytes available to the caller / in all on the disk holding `path`; all
// bits set on failure.
uint64_t FreeDiskSpace(std::string_view path);
// The bytes available, or nothing when the system cannot tell (nothing is
// stored as the last error: the caller goes on without the check).
std::optional<uint64_t> AvailableDiskSpace(std::string_view path);
uint64_t TotalDiskSpace(std::string_view path);

// The checks of a full path name.
struct PathChecks {
    int32_t level = 1;       // PathCheckLevel bits (2: blanks; 4: no "..")
    int32_t maxSpaces = 8;   // MaxSpaces
};
PathChecks CurrentPathChecks();  // from the command's options

// Rebuilds `path` component by component from its root: "." is dropped,
// "..." is an error (161), ".." is an error with PathCheckLevel bit 4, with
// `stayInside` it removes the last component (an error when that would
// leave the starting directory) and otherwise stays as text; a run of
// MaxSpaces blanks is an error with bit 1; a component holding '*' or '?'
// ends the walk and the rest is copied as it stands. Each component that
// exists on disk takes the name stored there. Returns the length of the
// result, or -1 with LastSystemError 161 (`out` then holds the partial
// result).
int MyGetFullPathName(std::string_view path, std::string& out, bool stayInside, const PathChecks& checks);
int MyGetFullPathName(std::string_view path, std::string& out, bool stayInside);

// Name matching of directory search: true when `name` matches `pattern`.
using NameMatcher = std::function<bool(std::string_view name, std::string_view pattern)>;
// The library's file-name wildcard rules for one component: '?' any one
// character, '*' any run (never a separator or a blank), case kept, a
// pattern ending in '.' or ".*" also matches a name without extension,
// "*.*" matches everything.
bool MatchFileName(std::string_view name, std::string_view pattern);

// A directory search.
struct DirectorySearch {
    uint32_t filter = 0;        // attribute bits the caller accepts
    uint32_t attributes = 0;    // of the entry found
    qor::platform::DosDateTime dosTime = 0;  // its write time, local MS-DOS
    uint64_t size = 0;
    qor::platform::FileTime creation = 0, access = 0, write = 0;
    std::string pattern;        // rebuilt with MyGetFullPathName
    std::string found;          // the pattern's directory and the entry's name
    bool skipDirectories = false;
    NameMatcher matcher;        // MatchFileName when empty

    // The entries of the searched folder, taken one by one.
    std::string directory;      // the pattern's directory part
    std::string namePattern;    // the pattern's file-name part
    std::vector<qor::platform::FindData> entries;
    size_t next = 0;
    bool open = false;
};

// Starts a search for `pattern`: 0 with the first match in `search`, -1
// when nothing matches.
int MyFindFirst(DirectorySearch& search, std::string_view pattern, uint32_t filter);
// The next match: 0, or -1 when none is left.
int MyFindNext(DirectorySearch& search);
void MyFindClose(DirectorySearch& search);

// The current directory of the process ('\' separators); "" when unknown.
std::string CurrentDirectory();

// The names of the files (not folders) in `folder` ("" for the current one)
// that match `pattern` under MatchFileName, sorted; none when the folder
// cannot be read.
std::vector<std::string> FilesMatching(std::string_view folder, std::string_view pattern);

// The temporary folder of a call, with a trailing '\'.
std::string FindTempFolder();

}  // namespace kelt
