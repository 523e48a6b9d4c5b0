#pragma once
// The CRC-32 that a RAR 4 file header keeps of its member's data. libarchive
// checks it for compressed members only; a stored member's data come out
// unchecked, so the reader checks them against this value itself.
#include <cstdint>
#include <optional>

#include "reader/stream_check.h"

namespace qor::outside {

// The CRC-32 of the first RAR 4 file header at or after `position` (where
// libarchive began to read the entry's headers) in `source`: the marker
// block and blocks of other types (the archive header, comments, service
// blocks) are passed over. Nothing when no such header follows there, or
// when the member goes on in another volume (its CRC is of the whole).
std::optional<uint32_t> RarMemberCrc(const ArchiveSource& source, uint64_t position);

}  // namespace qor::outside
