#pragma once
// The one way a path stored in an archive becomes a path of this machine,
// shared by every engine.
#include <optional>
#include <string>
#include <string_view>

namespace qor::platform {

// Joins the destination folder ("" for the current folder) and `memberPath`
// so that the result always lies inside the destination, whatever the stored
// name holds. Both '\' and '/' separate; the result uses '\'. Every root
// form (drive "C:" with or without a separator, leading, doubled or mixed
// separators, "\\server\share", "\\.\" and "\\?\") only leads into the
// destination; "." and empty components are dropped; ".." (also with blanks
// around it) removes the component before it. Returns nothing when ".."
// would climb above the destination, when a component is made of dots and
// blanks alone (Windows reads those as "." or ".."), when the stored path
// holds a NUL byte, or when nothing is left to name a file. A trailing
// separator of the stored path is kept.
std::optional<std::string> JoinInsideDestination(std::string_view destination, std::string_view memberPath);

}  // namespace qor::platform
