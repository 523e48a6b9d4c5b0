#pragma once
// Checks of the paths members are written to: the stored name against the
// path check level, and the whole output path with "." and ".." resolved.
#include <optional>
#include <string>
#include <string_view>

namespace kelt {

// Path checks of a relative stored name under `pathCheckLevel`: `..` and
// `.` resolved (never above the start), the invalid forms rejected. Returns
// false for an invalid name; `out` gets the cleaned name.
bool CheckRelativePath(std::string_view name, int pathCheckLevel, int maxSpaces, std::string& out);

// Resolves `.` and `..` over a whole output path, never above its root.
// false when the path would climb above the root or holds an invalid
// component.
bool NormaliseFullPath(std::string_view path, std::string& out);

// The one way a member's path becomes a path of this machine: joins the
// destination folder ("" for the current folder) and `memberPath` so that
// the result always lies inside the destination, whatever the stored name
// holds. Every root form (drive "C:" with or without a separator, leading,
// doubled or mixed separators, "\\server\share", "\\.\" and "\\?\") only
// leads into the destination; "." and empty components are dropped; ".."
// (also with blanks around it) removes the component before it. Returns
// nothing when ".." would climb above the destination, when a component is
// made of dots and blanks alone (Windows reads those as "." or ".."), or
// when nothing is left to name a file.
std::optional<std::string> JoinInsideDestination(std::string_view destination, std::string_view memberPath);

}  // namespace kelt
