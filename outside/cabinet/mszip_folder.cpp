/*
 * Decodes one MSZIP folder at a time and writes chosen byte ranges of its output through the
 * context's write callback. Start opens the cabinet, or keeps it open when the same cabinet is
 * asked for again, and seeks to the folder's first data block. NextBlock reads one data header and
 * its packed bytes, checks them, and inflates the block with the folder's earlier output as the
 * dictionary. KeepHistory updates that dictionary before each block is overwritten. Extract moves
 * forward block by block and calls Start again only when the folder changes or the wanted offset
 * lies before the current block.
 */
#include "mszip_folder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qor/platform/byte_order.h"

namespace qor::cabinet {

using platform::GetLE16;
using platform::GetLE32;

MszipFolder::~MszipFolder() { CloseInput(); }

void MszipFolder::CloseInput() { input_.reset(); }

bool MszipFolder::Start(const std::string& cabinet, const FolderEntry& folder, uint8_t dataReserve,
                        fdi::FDIERROR& error) {
    // The inflate state is allocated on the first Start and reused by every later folder. Because
    // the allocation is nothrow, a failure reports ALLOC_FAIL instead of throwing.
    if (!inflater_) {
        inflater_.reset(new (std::nothrow) inflate_state);
        if (!inflater_) {
            error = fdi::FDIERROR_ALLOC_FAIL;
            return false;
        }
        isal_inflate_init(inflater_.get());
    }
    // The open input is reused when the cabinet name has not changed, so folders of one cabinet
    // share a single open handle.
    if (!input_ || cabinet != cabinet_) {
        CloseInput();
        std::string path = cabinet;
        const fdi::INT_PTR hf = c_.open(path.data(), fdi::_O_RDONLY | fdi::_O_BINARY, 0);
        // The open callback's result counts as a failure both when it is -1 and when it is 0.
        if (hf == -1 || hf == 0) {
            error = fdi::FDIERROR_CABINET_NOT_FOUND;
            return false;
        }
        // If this allocation fails, no BufferedInput owns `hf`, so the handle is closed here.
        input_.reset(new (std::nothrow) BufferedInput(c_, hf));
        if (!input_) {
            c_.close(hf);
            error = fdi::FDIERROR_ALLOC_FAIL;
            return false;
        }
        cabinet_ = cabinet;
    }
    folderAt_ = folder.dataAt;
    blocksLeft_ = folder.blocks;
    dataReserve_ = dataReserve;
    nextBlockAt_ = folder.dataAt;
    // With an empty block at offset 0, the first pass of Extract's loop calls NextBlock at once.
    // With no history, that first block is inflated without a dictionary.
    blockStart_ = 0;
    blockSize_ = 0;
    historySize_ = 0;
    // A block offset above INT32_MAX cannot be passed to the 32-bit seek, so it is reported as a
    // corrupt cabinet.
    if (nextBlockAt_ > INT32_MAX || input_->Seek(static_cast<int32_t>(nextBlockAt_), SEEK_SET) == -1) {
        error = fdi::FDIERROR_CORRUPT_CABINET;
        return false;
    }
    return true;
}

// The dictionary of the next block: the last 32 KB of the output so far.
void MszipFolder::KeepHistory() {
    // When the finished block is full, it already is the whole dictionary, so the two buffers are
    // swapped instead of copied. The old history buffer then receives the next block.
    if (blockSize_ == kMszipBlockMax) {
        std::swap(block_, history_);
        historySize_ = kMszipBlockMax;
        return;
    }
    // Worked case with a 32 KB maximum: 32768 bytes of history and a 10000-byte block keep the
    // last 22768 history bytes, then append the block, giving 32768 again.
    const size_t keep = std::min(historySize_, kMszipBlockMax - blockSize_);
    std::memmove(history_.get(), history_.get() + historySize_ - keep, keep);
    std::memcpy(history_.get() + keep, block_.get(), blockSize_);
    historySize_ = keep + blockSize_;
}

bool MszipFolder::NextBlock(fdi::FDIERROR& error) {
    // Every early return reports a corrupt cabinet unless a later step sets a more specific error.
    error = fdi::FDIERROR_CORRUPT_CABINET;
    if (blocksLeft_ == 0) return false;
    --blocksLeft_;
    // The block just finished goes into the history before its buffer is reused. `blockStart_`
    // then advances by its size, so offsets stay relative to the folder.
    KeepHistory();
    blockStart_ += blockSize_;
    blockSize_ = 0;

    // Room for the fixed header plus the largest reserve a uint8_t allows (255 bytes).
    uint8_t header[kDataEntrySize + 255];
    const unsigned headerSize = static_cast<unsigned>(kDataEntrySize + dataReserve_);
    if (input_->Read(header, headerSize) != headerSize) return false;
    const unsigned packed = GetLE16(header + kDataPacked);
    const unsigned unpacked = GetLE16(header + kDataUnpacked);
    // A packed size under 2 cannot hold the signature, and an unpacked size above the maximum
    // would not fit in `block_`. Any 16-bit packed size fits in `packed_`.
    if (packed < 2 || unpacked > kMszipBlockMax || input_->Read(packed_.get(), packed) != packed) return false;
    nextBlockAt_ += headerSize + packed;
    const uint32_t checksum = GetLE32(header + kDataChecksum);
    // A stored checksum of 0 means there is none to check. Otherwise the sum covers the packed
    // bytes and the header fields from the packed-size field on.
    if (checksum != 0 && DataChecksum(packed_.get(), packed, header + kDataPacked) != checksum) return false;
    if (packed_[0] != 'C' || packed_[1] != 'K') {
        error = fdi::FDIERROR_BAD_COMPR_TYPE;
        return false;
    }
    inflate_state& z = *inflater_;
    // Each block is its own Deflate stream, so the decoder is reset and given the history as its
    // preset dictionary.
    isal_inflate_reset(&z);
    if (historySize_ && isal_inflate_set_dict(&z, history_.get(), static_cast<uint32_t>(historySize_)) != COMP_OK)
        return false;
    // Input starts past the two signature bytes.
    z.next_in = packed_.get() + 2;
    z.avail_in = packed - 2;
    z.next_out = block_.get();
    z.avail_out = static_cast<uint32_t>(kMszipBlockMax);
    const int rc = isal_inflate(&z);
    blockSize_ = kMszipBlockMax - z.avail_out;
    // A decoder error, or an output length that differs from the header's unpacked size, rejects
    // the block.
    if (rc < 0 || blockSize_ != unpacked) {
        error = fdi::FDIERROR_BAD_COMPR_TYPE;
        return false;
    }
    return true;
}

bool MszipFolder::Extract(const std::string& cabinet, const FolderEntry& folder, uint8_t dataReserve,
                          uint32_t offset, uint32_t length, fdi::INT_PTR hf, fdi::FDIERROR& error) {
    const bool sameFolder = input_ && cabinet == cabinet_ && folderAt_ == folder.dataAt;
    // Decoding only runs forward. If the folder or cabinet changed, or the offset falls before the
    // current block, the folder is started again from its first block.
    if ((!sameFolder || offset < blockStart_) && !Start(cabinet, folder, dataReserve, error)) return false;
    uint64_t at = offset;
    uint64_t left = length;
    while (left > 0) {
        // Blocks wholly before `at` are decoded only to build the history, and none of their bytes
        // are written.
        if (at >= blockStart_ + blockSize_) {
            if (!NextBlock(error)) return false;
            continue;
        }
        const size_t from = static_cast<size_t>(at - blockStart_);
        // Worked case: a block starting at 32768 with size 32768, at = 40000 and left = 100000,
        // gives from = 7232 and take = 25536.
        const unsigned take = static_cast<unsigned>(std::min<uint64_t>(left, blockSize_ - from));
        if (c_.write(hf, block_.get() + from, take) != take) {
            // The flag on the context records that this error came from the target side rather
            // than from the cabinet.
            c_.writeFailed = true;
            error = fdi::FDIERROR_TARGET_FILE;
            return false;
        }
        at += take;
        left -= take;
    }
    return true;
}

}  // namespace qor::cabinet
