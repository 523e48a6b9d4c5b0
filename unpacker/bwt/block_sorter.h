#pragma once
// The forward block sort of the writer: the block with an end marker that
// sorts below every byte, its rotations sorted, and the column of their last
// bytes stored without the marker's byte.
#include <cstdint>
#include <vector>

namespace qor::bwt {

struct TSortedBlock {
    uint32_t PrimaryIndex = 0;  // row of the rotation that starts with the block's second byte
    uint32_t SentinelPos = 0;   // row of the unrotated block (its last byte is the marker)
};

class TBlockSorter {
public:
    // Sorts `length` bytes of `data` and writes the `length` bytes of the
    // stored column to `column`.
    TSortedBlock Sort(const uint8_t* data, int32_t length, uint8_t* column);

private:
    std::vector<int32_t> FSuffixes;  // kept between blocks
};

}  // namespace qor::bwt
