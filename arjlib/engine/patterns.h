#pragma once
// Pattern lists that select archive members, and the wildcard matching of
// member names against them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/command_options.h"

namespace kelt {

// One registered pattern. Several entries may share one base directory.
struct PatternEntry {
    std::shared_ptr<const std::string> PatternBaseDir;  // may be null
    std::string text;           // as given, '/' turned into '\'
    size_t nameOffset = 0;      // start of the file-name part inside `text`
    bool hasWildcard = false;   // contains '*' or '?'
    bool found = false;         // wildcard-free FindList entry that matched
    bool used = false;          // a member selected by it was processed
};

enum class ListKind { Include, Exclude, Find };

struct PatternList {
    ListKind kind = ListKind::Include;
    std::vector<PatternEntry> entries;
    int unmatched = 0;  // FindList: wildcard-free entries not yet found
};

// How names are compared; taken from CommandOptions by the callers.
struct MatchMode {
    bool fullPathMatch = false;  // FullPathMatch
    PathMatch pathMatchMode = PathMatch::Plain;
};

// Registration (regpat, regepat, regfpat).
PatternEntry& regpat(PatternList& list, std::string_view pattern,
                     std::shared_ptr<const std::string> baseDir);
PatternEntry& regepat(PatternList& list, std::string_view pattern);
PatternEntry& regfpat(PatternList& list, std::string_view pattern);

// Compares one name with one pattern under the matching rules (case
// sensitive, '*' inside one component, '/' equal to '\', the path modes).
// `kind` only matters for the exclusion and subtree rules.
bool MatchPattern(std::string_view name, std::string_view pattern, ListKind kind,
                  const MatchMode& mode, bool* fullMatch = nullptr);

// First entry of `list` (skipping found ones) that matches `name`, or null.
// For FindList a full match of a wildcard-free entry marks it found.
PatternEntry* MatchList(std::string_view name, PatternList& list, const MatchMode& mode);

// The file-name part of a stored path: what follows the last '\', '/' or ':'.
std::string_view FileNamePartView(std::string_view path);

// Extension check of executable members: the text after the last dot
// (empty when none) against the built-in list (`userList` empty) or the
// user's patterns, without regard to case.
bool IsExecutableName(std::string_view name, const std::vector<std::string>& userList,
                      bool useUserList);

}  // namespace kelt
