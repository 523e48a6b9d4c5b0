#pragma once
// Paths of this machine's files as a person reads them. The library keeps
// paths with '\' separators, as Windows writes them; in output text,
// questions, message boxes and the progress window they are shown as this
// system writes them ('/' on Linux). Member names as an archive stores them
// are no such paths: listings and messages show them as they are.
#include <string>
#include <string_view>

namespace kelt {

std::string ShownPath(std::string_view path);

}  // namespace kelt
