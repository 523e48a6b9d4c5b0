/*
 * Computes a member's need as its size plus the reserve, with a negative reserve clamped to zero,
 * and asks for free space, using "." for an empty folder.
 */
#include "engine/disk_space.h"

#include <algorithm>

#include "services/directories.h"

namespace kelt {

uint64_t DiskSpaceNeed(const CommandOptions& options, uint64_t size) {
    return static_cast<uint64_t>(std::max<int64_t>(options.DiskSpaceReserve, 0)) + size;
}

std::optional<uint64_t> FreeSpaceIn(const std::string& directory) {
    return AvailableDiskSpace(directory.empty() ? std::string(".") : directory);
}

}  // namespace kelt
