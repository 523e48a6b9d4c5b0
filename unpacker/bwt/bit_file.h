#pragma once
// Bit-level reading and writing over the buffered stream, most significant
// bit first; reading keeps a budget of file bytes per block (bit_reading.h).
#include <cstdint>
#include <string>

#include "bwt/bit_reading.h"
#include "bwt/buffered_file_stream.h"

namespace qor::bwt {

class TBitFile : public TBufferedFileStream, public TBitReading<TBitFile> {
public:
    static constexpr int32_t kBufferSize = 65536;

    TBitFile(const std::string& fileName, uint16_t mode);
    ~TBitFile() override;

    void ResetBits() {
        FBitMask = 128;
        FBitByte = 0;
        ResetBitReading();
    }
    void WriteBit(bool b);
    void WriteBits(uint32_t v, uint8_t n);

private:
    friend class TBitReading<TBitFile>;
    void ReadSourceByte(uint8_t& b) { ReadByteBuffered(b); }

    // Writing: the byte being filled and the mask of its next bit.
    uint8_t FBitMask = 128;
    uint8_t FBitByte = 0;
    bool FReadOnly = false;
};

}  // namespace qor::bwt
