#pragma once
// Bit input of the Huffman decoders: the member's compressed bytes, most
// significant bit first, followed by zero bytes once the member's compressed
// size is used up. Bits sit at the top of a 64-bit register that is refilled
// eight bytes at a time from a chunk buffer; the 16-bit look-ahead of the
// classic decoder is Peek(16).
#include <cstdint>
#include <cstring>

#include "engine/archive_stream.h"
#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {

class BitInput {
public:
    // `buffer` holds `capacity` bytes plus 8 bytes of slack.
    BitInput(ArchiveStream& in, uint64_t compressedSize, uint8_t* buffer, size_t capacity)
        : in_(in), remaining_(compressedSize), buf_(buffer), cap_(capacity) {
        p_ = end_ = buf_;
        Refill();
    }

    // Top n bits (n <= 32) of the register; valid after Need(n).
    uint32_t Peek(int n) const { return uint32_t(bits_ >> (64 - n)); }
    // Makes sure at least n (<= 56) bits are in the register.
    void Need(int n) {
        if (count_ < n) Refill();
    }
    void Drop(int n) {
        bits_ <<= n;
        count_ -= n;
    }
    uint32_t Take(int n) {
        if (n == 0) return 0;
        Need(n);
        uint32_t v = Peek(n);
        Drop(n);
        return v;
    }

private:
    void Refill() {
        while (count_ <= 56) {
            if (end_ - p_ >= 8) {
                uint64_t w;
                std::memcpy(&w, p_, 8);
                w = __builtin_bswap64(w);
                bits_ |= w >> count_;
                int bytes = (63 - count_) >> 3;
                p_ += bytes;
                count_ += bytes << 3;
                return;
            }
            if (p_ < end_) {
                bits_ |= uint64_t(*p_++) << (56 - count_);
                count_ += 8;
                continue;
            }
            if (!Fetch()) {
                // Past the member's data: zero bytes, already in the register.
                count_ = 64;
                return;
            }
        }
    }

    bool Fetch() {
        if (remaining_ == 0) return false;
        size_t want = remaining_ < cap_ ? size_t(remaining_) : cap_;
        int64_t got = in_.Read(buf_, want);
        if (got <= 0) Fatal(ERROR_EOF, "fillbuf");
        remaining_ -= uint64_t(got);
        p_ = buf_;
        end_ = buf_ + got;
        return true;
    }

    ArchiveStream& in_;
    uint64_t remaining_;
    uint8_t* buf_;
    size_t cap_;
    const uint8_t* p_;
    const uint8_t* end_;
    uint64_t bits_ = 0;  // valid bits at the top; below them zeros or the next input bits
    int count_ = 0;
};

}  // namespace kelt
