#pragma once
// The input and output paths every member decoder shares. Input: 32 KB
// reads bounded by the compressed bytes left, the message loop before each
// read, decryption in place for encrypted entries other than stored ones.
// Output: a 64 KB ring (so the last 32 KB stay available to match copies)
// written in 32 KB pieces, bounded by the uncompressed size, with a running
// CRC-32 and a progress report after each write.
#include <cstddef>
#include <cstdint>

#include "zip/member_decoder.h"

namespace qor::zip {

inline constexpr size_t kChunkSize = 32768;
inline constexpr size_t kRingSize = 2 * kChunkSize;

class MemberStream {
public:
    // `input` holds kChunkSize bytes, `ring` kRingSize bytes.
    MemberStream(MemberJob& job, uint8_t* input, uint8_t* ring);

    const MemberJob& job() const { return job_; }

    // Input path. ReadChunk runs the message loop, then reads
    // min(kChunkSize, compressed bytes left) bytes into `buffer` as they are
    // stored and returns how many; 0 once the compressed bytes are used up.
    // Refill reads the next chunk into the input buffer, decrypted unless
    // the entry is stored.
    size_t ReadChunk(uint8_t* buffer);
    size_t Refill();
    const uint8_t* chunk() const { return input_; }
    // Next input byte, or -1 when the compressed bytes are used up.
    int NextByte() {
        if (inPos_ < inEnd_) return input_[inPos_++];
        return SlowNextByte();
    }

    // Bits, least significant first. Need fills the bit buffer from the
    // input until it holds n bits (n <= 32) and returns false when the input
    // ended first; the missing bits then read as zeros.
    bool Need(unsigned n) {
        while (bitCount_ < n) {
            const int b = NextByte();
            if (b < 0) return false;
            bitBuf_ |= static_cast<uint64_t>(b) << bitCount_;
            bitCount_ += 8;
        }
        return true;
    }
    uint32_t Peek(unsigned n) const { return static_cast<uint32_t>(bitBuf_ & ((uint64_t{1} << n) - 1)); }
    unsigned BitCount() const { return bitCount_; }
    void Drop(unsigned n) {
        bitBuf_ >>= n;
        bitCount_ -= n;
    }
    // Takes n bits into `value`; false (and nothing taken) when the input
    // ended before n bits were there.
    bool Take(unsigned n, uint32_t& value) {
        if (!Need(n)) return false;
        value = Peek(n);
        Drop(n);
        return true;
    }

    // Output path.
    void Put(uint8_t byte) {
        ring_[pos_++] = byte;
        if (pos_ - flushed_ == kChunkSize) Flush();
    }
    // Copies `length` bytes from `distance` bytes back (1 .. kChunkSize);
    // bytes before the start of the entry read as zeros when the ring was
    // cleared by ClearRing.
    void CopyMatch(uint32_t distance, uint32_t length);
    void ClearRing();
    // Bytes produced so far (written or pending).
    uint64_t Produced() const { return written_ + (pos_ - flushed_); }
    // Writes the pending bytes; a stored entry's bytes are decrypted first.
    void Flush();
    // Where the pending bytes end and how many more fit before the next
    // write, for decoders that fill the ring themselves (Deflate); Advance
    // accounts for n bytes put there and writes a full chunk.
    uint8_t* OutPtr() { return ring_ + pos_; }
    size_t OutRoom() const { return kChunkSize - (pos_ - flushed_); }
    void Advance(size_t n) {
        pos_ += n;
        if (pos_ - flushed_ == kChunkSize) Flush();
    }

    uint32_t Crc() const { return crc_; }

private:
    int SlowNextByte();

    MemberJob& job_;
    uint8_t* input_;
    uint8_t* ring_;
    int64_t compressedLeft_;
    size_t inPos_ = 0;
    size_t inEnd_ = 0;
    uint64_t bitBuf_ = 0;
    unsigned bitCount_ = 0;
    size_t pos_ = 0;      // next write position in the ring
    size_t flushed_ = 0;  // ring position written up to
    uint64_t written_ = 0;
    uint32_t crc_ = 0;  // of the bytes written so far
};

}  // namespace qor::zip
