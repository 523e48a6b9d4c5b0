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

    // The reading state taken out for a tight loop, which can then keep it
    // in registers; Store puts it back. Reading through the object itself
    // goes through a cursor as well, so both follow the same rules.
    class TCursor {
    public:
        explicit TCursor(TBitReading& owner)
            : FOwner(owner),
              FInBits(owner.FInBits),
              FInCount(owner.FInCount),
              FByteCount(owner.FByteCount),
              FByteLimit(owner.FByteLimit) {}
        void Store() const {
            FOwner.FInBits = FInBits;
            FOwner.FInCount = FInCount;
            FOwner.FByteCount = FByteCount;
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
        // The next n bits (0 to 32), first bit highest. Bytes are fetched
        // only as their first bit is needed, as with ReadBit.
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

    private:
        uint8_t FetchByte() {
            uint8_t b = 0;
            if (FByteCount < FByteLimit)
                TBitReading::ReadFrom(FOwner, b);
            else if (FByteCount - FByteLimit >= kZeroSlack)
                TBitReading::OverBudget();
            ++FByteCount;
            return b;
        }

        TBitReading& FOwner;
        // Fetched bits not yet taken, first one highest.
        uint64_t FInBits;
        int32_t FInCount;
        int32_t FByteCount;
        int32_t FByteLimit;
    };

    void SetByteLimit(int32_t n) {
        FByteCount = 0;
        FByteLimit = n;
    }
    bool ReadBit() {
        TCursor cursor(*this);
        const bool bit = cursor.ReadBit();
        cursor.Store();
        return bit;
    }
    uint32_t ReadBits(uint8_t n) {
        TCursor cursor(*this);
        const uint32_t bits = cursor.ReadBits(n);
        cursor.Store();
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
    static void ReadFrom(TBitReading& owner, uint8_t& b) { static_cast<Source&>(owner).ReadSourceByte(b); }
    [[noreturn]] static void OverBudget() { throw EBitBudgetExceeded(); }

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
