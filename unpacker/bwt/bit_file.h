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
    }
    bool ReadBit() {
        if (FBitMask == 128) FBitByte = FetchByte();
        const bool bit = (FBitByte & FBitMask) != 0;
        FBitMask = FBitMask == 1 ? 128 : static_cast<uint8_t>(FBitMask >> 1);
        return bit;
    }
    uint32_t ReadBits(uint8_t n);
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

    uint8_t FBitMask = 128;
    uint8_t FBitByte = 0;
    bool FReadOnly = false;
    int32_t FByteLimit = 0;
    int32_t FByteCount = 0;
};

}  // namespace qor::bwt
