#pragma once
// Disk space before a member is written or after a listing: what a member
// needs and what the volume has free.
#include <cstdint>
#include <optional>
#include <string>

#include "frame/command_options.h"

namespace kelt {

// Bytes a member of `size` needs: its size plus the reserve that must stay
// free (DiskSpaceReserve, a negative reserve counting as none).
uint64_t DiskSpaceNeed(const CommandOptions& options, uint64_t size);

// Free bytes on the volume holding `directory` ("" the current folder), or
// nothing when the system cannot tell.
std::optional<uint64_t> FreeSpaceIn(const std::string& directory);

}  // namespace kelt
