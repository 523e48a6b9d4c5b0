#pragma once
// Bit input of the Huffman decoders: the member's compressed bytes, most
// significant bit first, followed by zero bits once the member's compressed
// size is used up, so that the decoders may look ahead past the data. A
// decoder that takes more than kBitSlack of those zero bits has run out of
// data before the member's original size: the data is damaged (fatal 0x8014
// naming "fillbuf"). Bits sit at the top of a 64-bit register that is refilled
// eight bytes at a time from a chunk buffer; the 16-bit look-ahead of the
// classic decoder is Peek(16).
//
// BitInput is a small value: the decoders keep it in a local variable whose
// address never escapes, so the register stays in machine registers; only
// the rare chunk fetch goes out of line (BitSource::Fetch).
#include <cstdint>
#include <cstring>

#include "engine/archive_stream.h"

namespace kelt {

// Zero bits past the member's data that a decoder may take (the look-ahead
// of a 16-bit bit buffer) before its data counts as damaged.
constexpr int kBitSlack = 16;

struct BitChunk {
    const uint8_t* p = nullptr;
    const uint8_t* end = nullptr;
};

// Reads the member's compressed bytes chunk by chunk.
class BitSource {
public:
    // `buffer` holds `capacity` bytes plus 8 bytes of slack.
    BitSource(ArchiveStream& in, uint64_t compressedSize, uint8_t* buffer, size_t capacity)
        : in_(in), remaining_(compressedSize), buf_(buffer), cap_(capacity) {}
    // The next chunk; an empty chunk once the member's data is used up. A
    // read past the end of the archive while data remains is fatal 0x802D
    // "fillbuf".
    BitChunk Fetch();
    uint64_t remaining() const { return remaining_; }
    // Past the member's data, a register holding `count` valid bits is
    // topped up with zero bits. Fatal 0x8014 "fillbuf" (damaged data) once
    // more than kBitSlack of the zero bits given before have been taken.
    void PadWithZeros(int count);

private:
    ArchiveStream& in_;
    uint64_t remaining_;
    uint64_t zeroBits_ = 0;  // zero bits given past the data so far
    uint8_t* buf_;
    size_t cap_;
};

struct BitInput {
    uint64_t bits = 0;  // valid bits at the top; below them zeros or the next input bits
    int count = 0;
    const uint8_t* p = nullptr;
    const uint8_t* end = nullptr;
    BitSource* src;

    explicit BitInput(BitSource& source) : src(&source) { Refill(); }

    // Top n bits (1 <= n <= 32) of the register; valid after Need(n).
    uint32_t Peek(int n) const { return uint32_t(bits >> (64 - n)); }
    // Makes sure at least n (<= 56) bits are in the register.
    [[gnu::always_inline]] void Need(int n) {
        if (count < n) Refill();
    }
    void Drop(int n) {
        bits <<= n;
        count -= n;
    }
    uint32_t Take(int n) {
        if (n == 0) return 0;
        Need(n);
        uint32_t v = Peek(n);
        Drop(n);
        return v;
    }

    [[gnu::always_inline]] void Refill() {
        if (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            bits |= __builtin_bswap64(w) >> count;
            int bytes = (63 - count) >> 3;
            p += bytes;
            count += bytes << 3;
            return;
        }
        *this = RefillSlow(*this);
    }

    // Near the end of a chunk: byte by byte, fetching the next chunk. Takes
    // and returns the state by value so that callers' copies never escape.
    [[gnu::noinline]] static BitInput RefillSlow(BitInput s) {
        while (s.count <= 56) {
            if (s.end - s.p >= 8) {
                s.Refill();
                return s;
            }
            if (s.p < s.end) {
                s.bits |= uint64_t(*s.p++) << (56 - s.count);
                s.count += 8;
                continue;
            }
            BitChunk c = s.src->Fetch();
            if (c.p == c.end) {
                // Past the member's data: zero bits, already in the register.
                s.src->PadWithZeros(s.count);
                s.count = 64;
                return s;
            }
            s.p = c.p;
            s.end = c.end;
        }
        return s;
    }
};

}  // namespace kelt
