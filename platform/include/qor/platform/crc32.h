#pragma once
// The common reflected CRC-32 (polynomial 0xEDB88320, register preset to
// all ones, result complemented) that ZIP, gzip, ARJ and the .vesklib
// blocks store, computed in one place for every engine.
#include <cstddef>
#include <cstdint>

namespace qor::platform {

// The CRC-32 of `size` bytes continuing `crc`: 0 for a first piece, and the
// CRC of the bytes before for every further one, so that pieces in turn give
// the CRC of them all.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

}  // namespace qor::platform
