#include "bwt/block_sorter.h"

#include <divsufsort.h>

#include <stdexcept>

namespace qor::bwt {

// Row 0 of the sorted rotations is the one that starts with the marker; row
// r + 1 is the rotation that starts at suffix r of the plain suffix order,
// because a suffix that is a prefix of another sorts first exactly as the
// marker makes it. The marker's row is the one of suffix 0.
TSortedBlock TBlockSorter::Sort(const uint8_t* data, int32_t length, uint8_t* column) {
    TSortedBlock sorted;
    if (length <= 0) return sorted;
    FSuffixes.resize(static_cast<size_t>(length));
    if (divsufsort(data, FSuffixes.data(), length) != 0) throw std::runtime_error("block sorting failed");
    int32_t out = 0;
    column[out++] = data[length - 1];  // row 0: the marker followed by the block
    for (int32_t r = 0; r < length; ++r) {
        const int32_t start = FSuffixes[static_cast<size_t>(r)];
        const uint32_t row = static_cast<uint32_t>(r) + 1;
        if (start == 0) {
            sorted.SentinelPos = row;  // its last byte is the marker, which is not stored
            continue;
        }
        if (start == 1) sorted.PrimaryIndex = row;
        column[out++] = data[start - 1];
    }
    return sorted;
}

}  // namespace qor::bwt
