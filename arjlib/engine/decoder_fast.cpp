// Method 4: LZ77 over the 26624-byte window with fixed variable-length codes
// for lengths and positions.
#include <bit>

#include "engine/bit_input.h"
#include "engine/decode_member.h"
#include "engine/decoder_window.h"
#include "engine/decoder_workspace.h"

namespace kelt {
namespace {

constexpr int kWindow = int(kDecodeWindowSize);
// The largest match distance: four 1-bits and 13 value bits.
constexpr uint32_t kFarthestMatch = 512 * 15 + (1u << 13);

struct FastWorkspace {
    uint8_t window[kWindow + kWindowSlack];
};

// Leading one-bits of an 8-bit value, at most `limit`.
inline int LeadingOnes(uint32_t top8, int limit) {
    int n = std::countl_one(uint8_t(top8));
    return n < limit ? n : limit;
}

}  // namespace

DecodeResult decode_f(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output) {
    DecoderBlock<FastWorkspace> ws("decode_f", "decode_f");
    const size_t chunk = InputChunkFor(request.compressedSize);
    DecoderBytes input(chunk + 8, "decode_f_input", "decode_f");
    DecoderBytes conv(request.convertLineEnds ? kDecodeConvSize : 0, "decode_f_text", "decode_f");
    OutputStage stage(request, output, conv.data(), kDecodeConvSize);
    ProgressPacer pacer(request, output);
    BitSource source(archive, request.compressedSize, input.data(), chunk);
    BitInput in(source);  // never passed by address: see bit_input.h

    uint8_t* const win = ws->window;
    const uint64_t total = request.originalSize;
    uint64_t flushed = 0;  // bytes of the windows already passed on
    int r = 0;
    // The loop runs while r < limit: the end of the window or of the member.
    int limit = WindowLimit(total, 0, kWindow);

    for (;;) {
        if (r >= limit) {
            if (r < kWindow) break;  // the original size is reached
            PassWindowOn(win, kWindow, r, stage, pacer, flushed);
            limit = WindowLimit(total, flushed, kWindow);
            if (limit == 0) break;
        }
        // Every code below fits in 8 + 7 + 5 + 13 = 33 bits.
        in.Need(40);
        // Length code: up to seven 1-bits (adding 1, 2, 4, ...) ended by a
        // 0-bit, then as many value bits as 1-bits were read.
        int width = LeadingOnes(in.Peek(8), 7);
        if (width == 0) {
            win[r++] = uint8_t(in.Peek(9));  // the 0-bit, then 8 literal bits
            in.Drop(9);
            continue;
        }
        in.Drop(width < 7 ? width + 1 : 7);
        uint32_t len = (1u << width) + 1 + in.Peek(width);  // value + 2
        in.Drop(width);
        // Position code: width 9, growing by up to four 1-bits (adding 512,
        // 1024, 2048, 4096), then `width` value bits.
        int ones = LeadingOnes(in.Peek(8) | 0x0F, 4);
        in.Drop(ones < 4 ? ones + 1 : 4);
        int pwidth = 9 + ones;
        uint32_t pos = 512u * ((1u << ones) - 1) + in.Peek(pwidth);
        in.Drop(pwidth);

        int i = r - int(pos) - 1;  // pos < kFarthestMatch < window
        if (i < 0) i += kWindow;
        limit = AddMatch<kFarthestMatch>(win, kWindow, r, i, len, total, flushed, limit, stage, pacer);
    }
    const uint64_t produced = flushed + uint64_t(r);
    if (r > 0) stage.Put(win, size_t(r));
    return {stage.crcRegister(), produced};
}

}  // namespace kelt
