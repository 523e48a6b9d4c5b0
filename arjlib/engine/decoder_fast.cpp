// Method 4: LZ77 over the 26624-byte window with fixed variable-length codes
// for lengths and positions.
#include <bit>
#include <cstring>

#include "engine/bit_input.h"
#include "engine/decode_member.h"
#include "engine/decoder_workspace.h"
#include "engine/text_output.h"

namespace kelt {
namespace {

constexpr int kWindow = int(kDecodeWindowSize);

struct FastWorkspace {
    uint8_t window[kWindow + 8];
    uint8_t conv[kDecodeConvSize];
    uint8_t input[kDecodeInputChunk + 8];
};

// Leading one-bits of the top `limit` bits of the look-ahead (at most `limit`).
inline int LeadingOnes(uint32_t top8, int limit) {
    int n = std::countl_one(uint8_t(top8));
    return n < limit ? n : limit;
}

}  // namespace

DecodeResult decode_f(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output) {
    DecoderBlock<FastWorkspace> w("decode_f_text", "decode_f");
    OutputStage stage(request, output, w->conv, sizeof w->conv);
    ProgressPacer pacer(request, output);
    BitInput in(archive, request.compressedSize, w->input, kDecodeInputChunk);

    uint8_t* const win = w->window;
    const uint64_t total = request.originalSize;
    uint64_t produced = 0;
    int r = 0;

    auto flush = [&] {
        stage.Put(win, size_t(kWindow));
        r = 0;
        pacer.Check(produced);
    };

    while (produced < total) {
        // Every code below fits in 8 + 7 + 5 + 13 = 33 bits.
        in.Need(40);
        // Length code: up to seven 1-bits (adding 1, 2, 4, ...) ended by a
        // 0-bit, then as many value bits as 1-bits were read.
        int width = LeadingOnes(in.Peek(8), 7);
        in.Drop(width < 7 ? width + 1 : 7);
        uint32_t c = (1u << width) - 1;
        if (width) {
            c += in.Peek(width);
            in.Drop(width);
        }
        if (c == 0) {
            win[r++] = uint8_t(in.Peek(8));
            in.Drop(8);
            ++produced;
            if (r == kWindow) flush();
            continue;
        }
        uint32_t len = c + 2;
        // Position code: width 9, growing by up to four 1-bits (adding 512,
        // 1024, 2048, 4096), then `width` value bits.
        int ones = LeadingOnes(in.Peek(8) | 0x0F, 4);
        in.Drop(ones < 4 ? ones + 1 : 4);
        int pwidth = 9 + ones;
        uint32_t pos = 512u * ((1u << ones) - 1) + in.Peek(pwidth);
        in.Drop(pwidth);

        int i = r - int(pos) - 1;  // pos < 15872 < window
        if (i < 0) i += kWindow;
        if (len > total - produced) len = uint32_t(total - produced);
        produced += len;
        if (i < r && r + int(len) <= kWindow) {
            uint32_t d = uint32_t(r - i);
            uint8_t* dst = win + r;
            const uint8_t* src = win + i;
            if (d >= len) {
                std::memcpy(dst, src, len);
            } else {
                for (uint32_t k = 0; k < len; ++k) dst[k] = src[k];
            }
            r += int(len);
            if (r == kWindow) flush();
        } else {
            while (len--) {
                win[r] = win[i];
                if (++i == kWindow) i = 0;
                if (++r == kWindow) flush();
            }
        }
    }
    if (r > 0) stage.Put(win, size_t(r));
    return {stage.crcRegister(), produced};
}

}  // namespace kelt
