#pragma once
// Names of the following volumes of a multi-volume archive.
#include <string>
#include <string_view>

namespace kelt {

// The second and third characters of the archive name's extension, read as
// a two-digit number, increased by one (99 is followed by 00); the extension
// is cut after them. When they are not both digits they become "01":
// ARCHIVE.ARJ -> ARCHIVE.A01 -> ARCHIVE.A02 ... A name without an extension
// has no next volume (empty result). `number` receives the new value.
std::string NextVolumeName(std::string_view archiveName, int& number);

}  // namespace kelt
