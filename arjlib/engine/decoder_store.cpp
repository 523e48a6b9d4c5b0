// Method 0: stored data, passed on in blocks that fall on 4096-byte
// boundaries of the archive file. Where the output stage leaves the bytes as
// they are and the archive stream can lend them (a memory image), they go to
// the output straight from the stream, without a copy; else they are read
// into one block, which is small enough to stay in the cache between the
// read, the CRC and the write.
#include <optional>

#include "engine/decode_member.h"
#include "engine/decoder_workspace.h"
#include "engine/text_output.h"

namespace kelt {
namespace {

constexpr size_t kStoreAlign = 4096;
constexpr size_t kStoreBlock = 262144;  // read into the block; a multiple of kStoreAlign
constexpr size_t kStoreLent = 262144;   // lent by the stream: CRC and output while still in the cache

}  // namespace

DecodeResult unstore(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output) {
    DecoderBytes conv(request.convertLineEnds ? kDecodeConvSize : 0, "unstore_conv", "unstore");
    OutputStage stage(request, output, conv.data(), kDecodeConvSize);
    std::optional<DecoderBytes> block;  // allocated when the bytes are not lent
    bool lend = stage.PassesUnchanged();

    uint64_t remaining = request.compressedSize;
    uint64_t produced = 0;
    int64_t pos = archive.Tell();
    size_t want = kStoreAlign - size_t(uint64_t(pos < 0 ? 0 : pos) % kStoreAlign);
    while (remaining > 0) {
        if (want > remaining) want = size_t(remaining);
        const uint8_t* lent = nullptr;
        int64_t got = lend ? archive.Lend(&lent, want) : ArchiveStream::kCannotLend;
        if (got == ArchiveStream::kCannotLend) {
            lend = false;
            if (want > kStoreBlock) want = kStoreBlock;
            if (!block) {
                const uint64_t size = request.compressedSize < kStoreBlock ? request.compressedSize : kStoreBlock;
                block.emplace(size_t(size), "unstore", "unstore");
            }
            got = archive.Read(block->data(), want);
            if (got != int64_t(want)) Fatal(ERROR_CANNOT_READ, "unstore");
            stage.Put(block->data(), want);
        } else {
            // Fewer bytes than wanted where the stream's window ends.
            if (got <= 0) Fatal(ERROR_CANNOT_READ, "unstore");
            stage.PutUnchanged(lent, size_t(got));
        }
        remaining -= uint64_t(got);
        produced += uint64_t(got);
        uint64_t total = request.originalSize;
        output.Progress(total, remaining < total ? total - remaining : 0);
        output.PumpStep();
        want = lend ? kStoreLent : kStoreBlock;
    }
    return {stage.crcRegister(), produced};
}

}  // namespace kelt
