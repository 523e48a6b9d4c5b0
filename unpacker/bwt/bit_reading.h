#pragma once
// Bit reading, most significant bit first, with a budget of source bytes
// per block. Past the budget, reading gets up to 20 zero bytes without
// touching the source; one more raises EBitBudgetExceeded, so a damaged
// block fails alone. Shared by the archive file and by packed blocks held
// in memory, so both read a block by the very same rules.
#include <cstdint>

#include "qor/platform/exception.h"

namespace qor::bwt {

class EBitBudgetExceeded : public platform::Exception {
public:
    EBitBudgetExceeded() : platform::Exception("Too many bytes read in bit mode.") {}
};

// Source provides `void ReadSourceByte(uint8_t& b)`, leaving b = 0 at the
// end of its data.
template <class Source>
class TBitReading {
public:
    static constexpr int32_t kZeroSlack = 20;

    void SetByteLimit(int32_t n) {
        FByteCount = 0;
        FByteLimit = n;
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
    // Bytes fetched since SetByteLimit, zero bytes past the budget included.
    int32_t ByteCount() const { return FByteCount; }

protected:
    void ResetBitReading() {
        FInBits = 0;
        FInCount = 0;
    }

private:
    uint8_t FetchByte() {
        uint8_t b = 0;
        if (FByteCount < FByteLimit)
            static_cast<Source*>(this)->ReadSourceByte(b);
        else if (FByteCount - FByteLimit >= kZeroSlack)
            throw EBitBudgetExceeded();
        ++FByteCount;
        return b;
    }

    // Fetched bits not yet taken, first one highest.
    uint64_t FInBits = 0;
    int32_t FInCount = 0;
    int32_t FByteLimit = 0;
    int32_t FByteCount = 0;
};

// The packed bytes of one block, read from memory.
class TMemoryBits : public TBitReading<TMemoryBits> {
public:
    TMemoryBits(const uint8_t* data, int32_t size) : FData(data), FSize(size) {}
    void ResetBits() { ResetBitReading(); }

private:
    friend class TBitReading<TMemoryBits>;
    void ReadSourceByte(uint8_t& b) {
        if (FPos < FSize) b = FData[FPos++];
    }

    const uint8_t* FData;
    int32_t FSize;
    int32_t FPos = 0;
};

}  // namespace qor::bwt
