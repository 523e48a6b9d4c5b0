#include "bwt/block_expansion.h"

#include <utility>

#include "bwt/bit_file.h"
#include "bwt/bit_reading.h"
#include "bwt/structured_decoder.h"
#include "qor/platform/crc32.h"

namespace qor::bwt {

uint32_t BlockCrc32(const uint8_t* buf, int32_t len) { return platform::Crc32(0, buf + 1, static_cast<size_t>(len)); }

TBlockWorkspace::TBlockWorkspace()
    : FData(std::make_unique_for_overwrite<uint8_t[]>(TBlockExpansion::kBufferBytes)),
      FWork(std::make_unique_for_overwrite<uint8_t[]>(TBlockExpansion::kBufferBytes)),
      FIndex(std::make_unique_for_overwrite<uint32_t[]>(TBlockExpansion::kIndexEntries)),
      FCount(std::make_unique<uint32_t[]>(257)),
      FCumCount(std::make_unique<uint32_t[]>(257)) {}

TBlockBuffers TBlockWorkspace::Buffers() const {
    return {FData.get(), FWork.get(), FIndex.get(), FCount.get(), FCumCount.get()};
}

bool TBlockExpansion::CrcMatches(uint32_t crc) const { return BlockCrc32(FData, FLength) == crc; }

template <class Bits>
void TBlockExpansion::Expand(const TBlockBuffers& buffers, Bits& bits, const TDataBlockHeader& header) {
    FData = buffers.data;
    FWork = buffers.work;
    FIndex = buffers.index;
    FCount = buffers.count;
    FCumCount = buffers.cumCount;
    // Move-to-front is undone as the values are decoded, with a place left
    // for the end marker, which counts as the least of all bytes.
    FMTF.ResetList();
    FCount[0] = 1;
    for (int b = 1; b <= 256; ++b) FCount[b] = 0;
    TMtfOutput out(FMTF, FWork + 1, header.SentinelPos, FCount);
    bits.SetByteLimit(static_cast<int32_t>(header.PackedSize));
    TStrucAriDecoder<Bits> decoder;
    const bool fits = decoder.DecodeBlock(bits, out, kMaxBlockLength, FLength);
    SwapBuffers();
    // Fields that do not fit the decoded data can only come from damage.
    if (!fits || header.SentinelPos > static_cast<uint32_t>(FLength) ||
        header.PrimaryIndex > static_cast<uint32_t>(FLength))
        throw ESignatureWrong();
    const auto sentinelPos = static_cast<int32_t>(header.SentinelPos);
    // The end marker's place holds a defined byte: the walk of a damaged
    // block may take it into the output.
    FData[sentinelPos + 1] = 0;
    ++FLength;
    UndoBWT(static_cast<int32_t>(header.PrimaryIndex), sentinelPos);
}

template void TBlockExpansion::Expand(const TBlockBuffers&, TBitFile&, const TDataBlockHeader&);
template void TBlockExpansion::Expand(const TBlockBuffers&, TMemoryBits&, const TDataBlockHeader&);

void TBlockExpansion::UndoBWT(int32_t primaryIndex, int32_t sentinelPos) {
    const int32_t n = FLength;
    // FCumCount[b] becomes the next free row of byte b - 1 (b = 0: the
    // end marker) in the first column.
    uint32_t sum = 0;
    for (int b = 0; b <= 256; ++b) {
        FCumCount[b] = sum;
        sum += FCount[b];
    }
    // The entry of first-column row f is the last-column row j that holds
    // the same text position, with the byte of row j below it: the walk
    // then reads one word per output byte, its successor and its byte.
    const uint8_t* l = FData + 1;
    uint32_t* next = FIndex;
    for (int32_t j = 0; j < sentinelPos; ++j)
        next[FCumCount[l[j] + 1]++] = static_cast<uint32_t>(j) << 8 | l[j];
    next[FCumCount[0]++] = static_cast<uint32_t>(sentinelPos) << 8 | l[sentinelPos];
    for (int32_t j = sentinelPos + 1; j < n; ++j)
        next[FCumCount[l[j] + 1]++] = static_cast<uint32_t>(j) << 8 | l[j];
    uint32_t p = static_cast<uint32_t>(primaryIndex);
    uint8_t* out = FWork + 1;
    out[0] = l[p];
    for (int32_t k = 1; k < n; ++k) {
        const uint32_t entry = next[p];
        out[k] = static_cast<uint8_t>(entry);
        p = entry >> 8;
    }
    FLength = n - 1;
    SwapBuffers();
}

}  // namespace qor::bwt
