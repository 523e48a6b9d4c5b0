// Method 0: stored data, copied through the output stage in blocks that
// fall on 4096-byte boundaries of the archive file.
#include "engine/decode_member.h"
#include "engine/decoder_workspace.h"
#include "engine/text_output.h"

namespace kelt {
namespace {

constexpr size_t kStoreAlign = 4096;
constexpr size_t kStoreBlock = 65536;  // a multiple of kStoreAlign

}  // namespace

DecodeResult unstore(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output) {
    const size_t blockSize = request.compressedSize < kStoreBlock ? size_t(request.compressedSize) : kStoreBlock;
    DecoderBytes block(blockSize, "unstore", "unstore");
    DecoderBytes conv(request.convertLineEnds ? kDecodeConvSize : 0, "unstore_conv", "unstore");
    OutputStage stage(request, output, conv.data(), kDecodeConvSize);

    uint64_t remaining = request.compressedSize;
    uint64_t produced = 0;
    int64_t pos = archive.Tell();
    size_t want = kStoreAlign - size_t(uint64_t(pos < 0 ? 0 : pos) % kStoreAlign);
    while (remaining > 0) {
        if (want > remaining) want = size_t(remaining);
        int64_t got = archive.Read(block.data(), want);
        if (got != int64_t(want)) Fatal(ERROR_CANNOT_READ, "unstore");
        remaining -= want;
        produced += want;
        stage.Put(block.data(), want);
        uint64_t total = request.originalSize;
        output.Progress(total, remaining < total ? total - remaining : 0);
        output.PumpStep();
        want = kStoreBlock;
    }
    return {stage.crcRegister(), produced};
}

}  // namespace kelt
