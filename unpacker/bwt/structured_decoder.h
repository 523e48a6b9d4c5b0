#pragma once
// The structured arithmetic decoder: 16-bit code values, each value decoded
// as its group and then its place in the group, zero runs as bijective
// base-2 digits. Models start afresh for every block.
#include <cstdint>
#include <memory>

#include "bwt/bit_file.h"
#include "bwt/bit_reading.h"
#include "bwt/move_to_front.h"
#include "bwt/structured_model.h"

namespace qor::bwt {

// Bits is the source of the block's coded bits: the archive file itself
// (TBitFile) or the block's bytes read into memory (TMemoryBits).
template <class Bits>
class TStrucAriDecoder {
public:
    // Decodes one block's coded bytes from `bitFile`, its len values going
    // to `out` as they come. False when the block would have more than
    // `capacity` values: none past them reaches `out`, and the block is
    // damaged. After an exception, the reading state of `bitFile` is left
    // as the block found it.
    bool DecodeBlock(Bits& bitFile, TMtfOutput& out, int32_t capacity, int32_t& len);
};

using TFileStrucAriDecoder = TStrucAriDecoder<TBitFile>;
extern template class TStrucAriDecoder<TBitFile>;
extern template class TStrucAriDecoder<TMemoryBits>;

}  // namespace qor::bwt
