#pragma once
// Bit-level reading and writing over the buffered stream, most significant
// bit first, with a budget of file bytes per block. Past the budget, bit
// reading gets up to 20 zero bytes without moving the file; one more raises
// EBitBudgetExceeded, so a damaged block fails alone.
#include <cstdint>
#include <string>

#include "bwt/buffered_file_stream.h"

namespace qor::bwt {

class EBitBudgetExceeded : public platform::Exception {
public:
    EBitBudgetExceeded() : platform::Exception("Too many bytes read in bit mode.") {}
};

class TBitFile : public TBufferedFileStream {
public:
    static constexpr int32_t kBufferSize = 65536;
    static constexpr int32_t kZeroSlack = 20;

    TBitFile(const std::string& fileName, uint16_t mode);
    ~TBitFile() override;

    void SetByteLimit(int32_t n) {
        FByteCount = 0;
        FByteLimit = n;
    }
    void ResetBits() {
        FBitMask = 128;
        FBitByte = 0;
        FInBits = 0;
        FInCount = 0;
    }
    bool ReadBit() {
        if (FInCount == 0) {
            FInBits = static_cast<uint64_t>(FetchByte()) << 56;
            FInCount = 8;
        }
        const bool bit = (FInBits >> 63) != 0;
        FInBits <<= 1;
        --FInCount;
        return bit;
    }
    // The next n bits (0 to 32), first bit highest. Bytes are fetched only
    // as their first bit is needed, as with ReadBit.
    uint32_t ReadBits(uint8_t n) {
        if (n == 0) return 0;
        while (FInCount < n) {
            FInBits |= static_cast<uint64_t>(FetchByte()) << (56 - FInCount);
            FInCount += 8;
        }
        const auto bits = static_cast<uint32_t>(FInBits >> (64 - n));
        FInBits <<= n;
        FInCount -= n;
        return bits;
    }
    void WriteBit(bool b);
    void WriteBits(uint32_t v, uint8_t n);
    int32_t ByteCount() const { return FByteCount; }

private:
    uint8_t FetchByte() {
        uint8_t b = 0;
        if (FByteCount < FByteLimit)
            ReadByteBuffered(b);
        else if (FByteCount - FByteLimit >= kZeroSlack)
            throw EBitBudgetExceeded();
        ++FByteCount;
        return b;
    }

    // Reading: fetched bits not yet taken, first one highest.
    uint64_t FInBits = 0;
    int32_t FInCount = 0;
    // Writing: the byte being filled and the mask of its next bit.
    uint8_t FBitMask = 128;
    uint8_t FBitByte = 0;
    bool FReadOnly = false;
    int32_t FByteLimit = 0;
    int32_t FByteCount = 0;
};

}  // namespace qor::bwt
