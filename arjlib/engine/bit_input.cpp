#include "engine/bit_input.h"

#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {

BitChunk BitSource::Fetch() {
    if (remaining_ == 0) return {};
    size_t want = remaining_ < cap_ ? size_t(remaining_) : cap_;
    int64_t got = in_.Read(buf_, want);
    if (got <= 0) Fatal(ERROR_EOF, "fillbuf");
    remaining_ -= uint64_t(got);
    return {buf_, buf_ + got};
}

void BitSource::PadWithZeros(int count) {
    // The register's zero bits sit below its data bits: of the zero bits
    // given, all but the `count` bits still held have been taken.
    if (zeroBits_ > uint64_t(count) + kBitSlack) FatalData(ERROR_HUFFMAN_CODE, "fillbuf");
    zeroBits_ += uint64_t(64 - count);
}

}  // namespace kelt
