#pragma once
// The expansion of one block once its header is read: arithmetic decoding,
// move-to-front with a slot for the end marker, inverse block sorting. The
// bits come from the archive file or from the block's bytes in memory; the
// work happens in buffers the caller lends, so blocks can be expanded on
// several threads at once, each with buffers of its own.
#include <cstdint>
#include <memory>

#include "bwt/archive_headers.h"
#include "bwt/move_to_front.h"

namespace qor::bwt {

// Work buffers for one block: two byte buffers addressed from index 1, the
// index of the inverse block sort and the 257 counts (the end marker's and
// each byte's).
struct TBlockBuffers {
    uint8_t* data;
    uint8_t* work;
    uint32_t* index;
    uint32_t* count;
    uint32_t* cumCount;
};

// Buffers of exactly the size one block needs, for a thread of its own.
class TBlockWorkspace {
public:
    TBlockWorkspace();
    TBlockBuffers Buffers() const;

private:
    std::unique_ptr<uint8_t[]> FData;
    std::unique_ptr<uint8_t[]> FWork;
    std::unique_ptr<uint32_t[]> FIndex;
    std::unique_ptr<uint32_t[]> FCount;
    std::unique_ptr<uint32_t[]> FCumCount;
};

class TBlockExpansion {
public:
    // The longest block whose form with its end marker fits the work buffers.
    static constexpr int32_t kMaxBlockLength = 410600 - 1;
    // Entries of the index and bytes of each byte buffer.
    static constexpr int32_t kIndexEntries = kMaxBlockLength + 1;
    static constexpr int32_t kBufferBytes = kMaxBlockLength + 2;

    // Decodes the block from `bits` (its packed size the byte budget) and undoes
    // move-to-front and the block sort. A block whose fields do not fit its
    // data raises ESignatureWrong; a budget overrun EBitBudgetExceeded.
    template <class Bits>
    void Expand(const TBlockBuffers& buffers, Bits& bits, const TDataBlockHeader& header);

    // The block's bytes after Expand, valid until the buffers are reused.
    const uint8_t* Data() const { return FData + 1; }
    int32_t Length() const { return FLength; }
    bool CrcMatches(uint32_t crc) const;

private:
    void SwapBuffers() { std::swap(FData, FWork); }
    void UndoBWT(int32_t primaryIndex, int32_t sentinelPos);

    uint8_t* FData = nullptr;
    uint8_t* FWork = nullptr;
    int32_t FLength = 0;
    uint32_t* FIndex = nullptr;
    uint32_t* FCount = nullptr;
    uint32_t* FCumCount = nullptr;
    TMTFDecoder FMTF;
};

// CRC-32 of bytes 1 to len of a buffer addressed from index 1.
uint32_t BlockCrc32(const uint8_t* buf, int32_t len);

}  // namespace qor::bwt
