#pragma once
// How a stored name becomes the engine's name: '/' turned into '\', and
// the OEM to ANSI conversion for names an MS-DOS host wrote. A name whose
// entry carries the UTF-8 flag (general purpose bit 11) is UTF-8 already
// and is not converted, whatever the host.
#include <cstdint>
#include <string>

namespace qor::zip {

enum class OemConvert { oemAlways, oemNever, oemFlexible };

std::string StoredNameToEngine(std::string stored, uint16_t versionMadeBy, uint16_t flags, OemConvert mode);

}  // namespace qor::zip
