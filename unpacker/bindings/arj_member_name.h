#pragma once
// Names of ARJ members as they land in the destination and as this system
// shows them.
#include <cstdint>
#include <string>
#include <string_view>

namespace qor::bindings {

// The part after the last separator ('\' or '/'): the name a member gets
// when it is extracted without its folders.
std::string FileNamePart(std::string_view path);

// The member name in UTF-8 (this system's ANSI code page). The library
// writes names as the archive stores them: MS-DOS hosts store them in the
// OEM code page, so they are converted; other hosts store what their
// system used, and a name that is valid UTF-8 there (arj on Linux) is kept
// as it is, while any other is taken as OEM text. A name that does not
// convert is kept as it is.
std::string MemberNameToUtf8(std::string_view name, uint32_t osType);

}  // namespace qor::bindings
