#pragma once
// How a stored name becomes the engine's name: '/' turned into '\', and
// the OEM to ANSI conversion for names an MS-DOS host wrote.
#include <cstdint>
#include <string>

namespace qor::zip {

enum class OemConvert { oemAlways, oemNever, oemFlexible };

std::string StoredNameToEngine(std::string stored, uint16_t versionMadeBy, OemConvert mode);

}  // namespace qor::zip
