/*
 * Adds bit output, most significant bit first, to the buffered file stream, packing bits into
 * FBitByte until eight have been collected.
 */
#include "bwt/bit_file.h"

namespace qor::bwt {

TBitFile::TBitFile(const std::string& fileName, uint16_t mode)
    : TBufferedFileStream(fileName, mode, kBufferSize), FReadOnly(mode == 0) {
    SetByteLimit(2147483647);
}

TBitFile::~TBitFile() {
    try {
        // A partly filled byte is written on destruction with its unused low bits zero, and any
        // error is dropped.
        if (!FReadOnly && FBitMask != 128) WriteByte(FBitByte);
    } catch (...) {
    }
}

void TBitFile::WriteBit(bool b) {
    if (b) FBitByte |= FBitMask;
    FBitMask >>= 1;
    if (FBitMask == 0) {
        WriteByte(FBitByte);
        FBitByte = 0;
        FBitMask = 128;
    }
}

void TBitFile::WriteBits(uint32_t v, uint8_t n) {
    // Example: WriteBits(5, 3) writes 1, 0, 1.
    for (int bit = n - 1; bit >= 0; --bit) WriteBit(((v >> bit) & 1) != 0);
}

}  // namespace qor::bwt
