#pragma once
// Names of ARJ members as they land in the destination.
#include <string>
#include <string_view>

namespace qor::bindings {

// The part after the last separator ('\' or '/'): the name a member gets
// when it is extracted without its folders.
std::string FileNamePart(std::string_view path);

}  // namespace qor::bindings
