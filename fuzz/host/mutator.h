#pragma once
// The targets' mutation: libFuzzer's own, after which every header of the
// archive (of each piece, for a volume set) gets its CRC renewed most of
// the time, so that changed header fields reach the code behind the header
// check instead of stopping at "Header CRC error".
#include <cstddef>
#include <cstdint>

namespace kelt_fuzz {

// Renews the CRC of every basic header found by walking the archive (or a
// header index) as the reader does. Pieces separated by `separator` (may be
// null) are walked each on its own.
void RenewHeaderCrcs(uint8_t* data, size_t size, const char* separator);

// For LLVMFuzzerCustomMutator.
size_t MutateArchive(uint8_t* data, size_t size, size_t maxSize, unsigned seed, const char* separator = nullptr);

}  // namespace kelt_fuzz
