/*
 * Turns a stored '\'-separated path into the platform's native form for display.
 */
#include "frame/shown_path.h"

#include "qor/platform/fs.h"

namespace kelt {

std::string ShownPath(std::string_view path) { return qor::platform::NativePath(path); }

}  // namespace kelt
