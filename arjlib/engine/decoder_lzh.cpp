// Methods 1 to 3: LZ77 over a 26624-byte window with Huffman codes that are
// sent per block (a code-length code, the literal/length code and the
// position code).
#include <cstring>

#include "engine/bit_input.h"
#include "engine/decode_member.h"
#include "engine/decoder_workspace.h"
#include "engine/huffman_table.h"
#include "engine/text_output.h"

namespace kelt {
namespace {

constexpr int kWindow = int(kDecodeWindowSize);

struct LzhWorkspace {
    uint16_t c_table[4096];
    uint16_t pt_table[256];
    uint16_t left[kTreeNodes];
    uint16_t right[kTreeNodes];
    uint8_t c_len[kNC];
    uint8_t pt_len[kNT + 1];
    uint8_t window[kWindow + 8];
    uint8_t conv[kDecodeConvSize];
    uint8_t input[kDecodeInputChunk + 8];
};

class LzhDecoder {
public:
    LzhDecoder(LzhWorkspace& w, BitInput& in) : w_(w), in_(in) {}

    // Reads the three codes of a new block.
    void ReadBlockCodes() {
        read_pt_len(kNT, 5, 3);
        read_c_len();
        read_pt_len(kNP, 5, -1);
    }

    // Next literal (< 256) or length symbol (256..509).
    int DecodeC() {
        in_.Need(48);
        int c = w_.c_table[in_.Peek(12)];
        if (c >= kNC) c = Walk(c, 1u << 3, kNC, "decode_c");
        in_.Drop(w_.c_len[c]);
        return c;
    }

    // Distance minus one of a match.
    uint32_t DecodeP() {
        int j = w_.pt_table[in_.Peek(8)];
        if (j >= kNP) j = Walk(j, 1u << 7, kNP, "decode_p");
        in_.Drop(w_.pt_len[j]);
        if (j == 0) return 0;
        return (1u << (j - 1)) + in_.Take(j - 1);
    }

private:
    // Follows the tree below a table entry with the look-ahead bits from
    // `mask` downward; past the last bit every step goes left, and a node
    // that is its own left child ends the walk. A walk that does not end on a
    // symbol is damaged data.
    int Walk(int j, unsigned mask, int n, const char* operation) {
        const uint32_t look = in_.Peek(16);
        for (int steps = 0; j >= n; ++steps) {
            if (j >= kTreeNodes || steps > kTreeNodes) FatalData(ERROR_HUFFMAN_CODE, operation);
            int next;
            if (mask) {
                next = (look & mask) ? w_.right[j] : w_.left[j];
                mask >>= 1;
            } else {
                next = w_.left[j];
                if (next == j) FatalData(ERROR_HUFFMAN_CODE, operation);
            }
            j = next;
        }
        return j;
    }

    void read_pt_len(int nn, int nbit, int special) {
        int n = int(in_.Take(nbit));
        if (n == 0) {
            int c = int(in_.Take(nbit));
            if (c >= nn) FatalData(ERROR_HUFFMAN_CODE, "read_pt_len");
            for (int i = 0; i < nn; ++i) w_.pt_len[i] = 0;
            for (int i = 0; i < 256; ++i) w_.pt_table[i] = uint16_t(c);
            return;
        }
        if (n > kNT) n = kNT;
        int i = 0;
        while (i < n) {
            in_.Need(24);
            int c = int(in_.Peek(3));
            if (c == 7) {
                uint32_t look = in_.Peek(16);
                for (uint32_t mask = 1u << 12; mask & look; mask >>= 1) ++c;
            }
            in_.Drop(c < 7 ? 3 : c - 3);
            w_.pt_len[i++] = uint8_t(c);
            if (i == special) {
                int z = int(in_.Take(2));
                while (--z >= 0 && i < kNT) w_.pt_len[i++] = 0;
            }
        }
        while (i < nn) w_.pt_len[i++] = 0;
        make_table(nn, w_.pt_len, 8, w_.pt_table, 256, w_.left, w_.right);
    }

    void read_c_len() {
        int n = int(in_.Take(9));
        if (n == 0) {
            int c = int(in_.Take(9));
            if (c >= kNC) FatalData(ERROR_HUFFMAN_CODE, "read_c_len");
            std::memset(w_.c_len, 0, sizeof w_.c_len);
            for (int i = 0; i < 4096; ++i) w_.c_table[i] = uint16_t(c);
            return;
        }
        if (n > kNC) n = kNC;
        int i = 0;
        while (i < n) {
            in_.Need(32);
            int c = w_.pt_table[in_.Peek(8)];
            if (c >= kNT) c = Walk(c, 1u << 7, kNT, "read_c_len");
            in_.Drop(w_.pt_len[c]);
            if (c <= 2) {
                int z = c == 0 ? 1 : c == 1 ? int(in_.Take(4)) + 3 : int(in_.Take(9)) + 20;
                while (--z >= 0 && i < kNC) w_.c_len[i++] = 0;
            } else {
                w_.c_len[i++] = uint8_t(c - 2);
            }
        }
        while (i < kNC) w_.c_len[i++] = 0;
        make_table(kNC, w_.c_len, 12, w_.c_table, 4096, w_.left, w_.right);
    }

    LzhWorkspace& w_;
    BitInput& in_;
};

}  // namespace

DecodeResult decode(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output) {
    DecoderBlock<LzhWorkspace> w("decode_text", "decode");
    OutputStage stage(request, output, w->conv, sizeof w->conv);
    ProgressPacer pacer(request, output);
    BitInput in(archive, request.compressedSize, w->input, kDecodeInputChunk);
    LzhDecoder dec(*w, in);

    uint8_t* const win = w->window;
    const uint64_t total = request.originalSize;
    uint64_t produced = 0;
    uint16_t blockLeft = 0;
    int r = 0;

    auto flush = [&] {
        stage.Put(win, size_t(kWindow));
        r = 0;
        pacer.Check(produced);
    };

    while (produced < total) {
        if (blockLeft == 0) {
            blockLeft = uint16_t(in.Take(16));
            dec.ReadBlockCodes();
        }
        --blockLeft;
        int c = dec.DecodeC();
        if (c < 256) {
            win[r++] = uint8_t(c);
            ++produced;
            if (r == kWindow) flush();
            continue;
        }
        uint32_t len = uint32_t(c - 253);
        uint32_t dist = dec.DecodeP();
        // A distance beyond the window wraps within it: the window is never
        // indexed outside its bytes, whatever the data says.
        int i = int((int64_t(r) - int64_t(dist) - 1) % kWindow);
        if (i < 0) i += kWindow;
        // Never produce more than the member's original size.
        if (len > total - produced) len = uint32_t(total - produced);
        produced += len;
        if (i < r && r + int(len) <= kWindow) {
            uint32_t d = uint32_t(r - i);
            uint8_t* dst = win + r;
            const uint8_t* src = win + i;
            if (d >= len) {
                std::memcpy(dst, src, len);
            } else if (d >= 8) {
                uint32_t k = 0;
                for (; k + 8 <= len; k += 8) std::memcpy(dst + k, src + k, 8);
                for (; k < len; ++k) dst[k] = src[k];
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
