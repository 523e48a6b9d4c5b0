#pragma once
// Checks of the paths members are written to: the stored name against the
// path check level, and the whole output path with "." and ".." resolved.
#include <optional>
#include <string>
#include <string_view>

#include "qor/platform/member_path.h"

namespace kelt {

// Path checks of a relative stored name under `pathCheckLevel`: `..` and
// `.` resolved (never above the start), the invalid forms rejected. Returns
// false for an invalid name; `out` gets the cleaned name.
bool CheckRelativePath(std::string_view name, int pathCheckLevel, int maxSpaces, std::string& out);

// Resolves `.` and `..` over a whole output path, never above its root.
// false when the path would climb above the root or holds an invalid
// component.
bool NormaliseFullPath(std::string_view path, std::string& out);

// The one join of the destination and a member's path (see there).
using qor::platform::JoinInsideDestination;

}  // namespace kelt
