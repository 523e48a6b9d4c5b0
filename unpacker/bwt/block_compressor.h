#pragma once
// One block of a member as the writer stores it: block sorting, move-to-front
// with zero runs, the structured arithmetic coder.
#include <cstdint>
#include <vector>

#include "bwt/arithmetic_encoder.h"
#include "bwt/block_sorter.h"

namespace qor::bwt {

class TBitFile;

class TBlockCompressor {
public:
    // Writes the block header and the coded bytes of `length` bytes of
    // `data` (at most kDefaultBlockSize, as the end record states) at the
    // archive's position; returns how many bytes that is.
    int64_t WriteBlock(TBitFile& archive, const uint8_t* data, int32_t length);

private:
    TBlockSorter FSorter;
    TStrucAriEncoder FEncoder;
    std::vector<uint8_t> FColumn;
    std::vector<uint16_t> FValues;
    std::vector<uint8_t> FCoded;
};

}  // namespace qor::bwt
