// Methods 1 to 3: LZ77 over a 26624-byte window with Huffman codes that are
// sent per block (a code-length code, the literal/length code and the
// position code).
#include <cstring>

#include "engine/bit_input.h"
#include "engine/decode_member.h"
#include "engine/decoder_window.h"
#include "engine/decoder_workspace.h"
#include "engine/huffman_table.h"

namespace kelt {
namespace {

constexpr int kWindow = int(kDecodeWindowSize);
// The look-ahead bit (of 16) that takes the first step below a direct table
// entry of the literal/length code and of the other two.
constexpr unsigned kCTreeBit = 1u << (15 - kCTableBits);
constexpr unsigned kPtTreeBit = 1u << (15 - kPtTableBits);
// The largest match distance: position symbol 16 and 15 extra bits.
constexpr uint32_t kFarthestMatch = 1u << 16;

struct LzhWorkspace {
    TableEntry c_table[1 << kCTableBits];
    TableEntry pt_table[1 << kPtTableBits];
    uint16_t left[kTreeNodes];
    uint16_t right[kTreeNodes];
    uint8_t c_len[kNC];
    uint8_t pt_len[kNT + 1];
    uint8_t window[kWindow + kWindowSlack];
};

// Follows the tree below a table entry with the look-ahead bits from `mask`
// downward; past the last bit every step goes left, and a node that is its
// own left child ends the walk. A walk that does not end on a symbol is
// damaged data.
[[gnu::noinline]] int Walk(const LzhWorkspace& w, int j, uint32_t look, unsigned mask, int n,
                           const char* operation) {
    for (int steps = 0; j >= n; ++steps) {
        if (j >= kTreeNodes || steps > kTreeNodes) FatalData(ERROR_HUFFMAN_CODE, operation);
        int next;
        if (mask) {
            next = (look & mask) ? w.right[j] : w.left[j];
            mask >>= 1;
        } else {
            next = w.left[j];
            if (next == j) FatalData(ERROR_HUFFMAN_CODE, operation);
        }
        j = next;
    }
    return j;
}

void read_pt_len(LzhWorkspace& w, BitInput& in, int nn, int nbit, int special) {
    int n = int(in.Take(nbit));
    if (n == 0) {
        int c = int(in.Take(nbit));
        if (c >= nn) FatalData(ERROR_HUFFMAN_CODE, "read_pt_len");
        for (int i = 0; i < nn; ++i) w.pt_len[i] = 0;
        for (TableEntry& e : w.pt_table) e = TableEntry::Of(c, 0);
        return;
    }
    if (n > kNT) n = kNT;
    int i = 0;
    while (i < n) {
        in.Need(24);
        int c = int(in.Peek(3));
        if (c == 7) {
            uint32_t look = in.Peek(16);
            for (uint32_t mask = 1u << 12; mask & look; mask >>= 1) ++c;
        }
        in.Drop(c < 7 ? 3 : c - 3);
        w.pt_len[i++] = uint8_t(c);
        if (i == special) {
            int z = int(in.Take(2));
            while (--z >= 0 && i < kNT) w.pt_len[i++] = 0;
        }
    }
    while (i < nn) w.pt_len[i++] = 0;
    make_table(nn, w.pt_len, kPtTableBits, w.pt_table, w.left, w.right);
}

void read_c_len(LzhWorkspace& w, BitInput& in) {
    int n = int(in.Take(9));
    if (n == 0) {
        int c = int(in.Take(9));
        if (c >= kNC) FatalData(ERROR_HUFFMAN_CODE, "read_c_len");
        std::memset(w.c_len, 0, sizeof w.c_len);
        for (TableEntry& e : w.c_table) e = TableEntry::Of(c, 0);
        return;
    }
    if (n > kNC) n = kNC;
    int i = 0;
    while (i < n) {
        in.Need(32);
        int c = w.pt_table[in.Peek(kPtTableBits)].symbol();
        if (c >= kNT) c = Walk(w, c, in.Peek(16), kPtTreeBit, kNT, "read_c_len");
        in.Drop(w.pt_len[c]);
        if (c <= 2) {
            int z = c == 0 ? 1 : c == 1 ? int(in.Take(4)) + 3 : int(in.Take(9)) + 20;
            while (--z >= 0 && i < kNC) w.c_len[i++] = 0;
        } else {
            w.c_len[i++] = uint8_t(c - 2);
        }
    }
    while (i < kNC) w.c_len[i++] = 0;
    make_table(kNC, w.c_len, kCTableBits, w.c_table, w.left, w.right);
}

// The three codes of a new block.
[[gnu::noinline]] void ReadBlockCodes(LzhWorkspace& w, BitInput& in) {
    read_pt_len(w, in, kNT, 5, 3);
    read_c_len(w, in);
    read_pt_len(w, in, kNP, 5, -1);
}

}  // namespace

DecodeResult decode(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output) {
    DecoderBlock<LzhWorkspace> ws("decode_text", "decode");
    const size_t chunk = InputChunkFor(request.compressedSize);
    DecoderBytes input(chunk + 8, "decode_input", "decode");
    DecoderBytes conv(request.convertLineEnds ? kDecodeConvSize : 0, "decode_conv", "decode");
    OutputStage stage(request, output, conv.data(), kDecodeConvSize);
    ProgressPacer pacer(request, output);
    BitSource source(archive, request.compressedSize, input.data(), chunk);
    LzhWorkspace& w = *ws;
    BitInput in(source);  // never passed by address: see bit_input.h

    uint8_t* const win = w.window;
    const uint64_t total = request.originalSize;
    uint64_t flushed = 0;  // bytes of the windows already passed on
    uint16_t blockLeft = 0;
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
        if (blockLeft == 0) {
            BitInput block = in;
            blockLeft = uint16_t(block.Take(16));
            ReadBlockCodes(w, block);
            in = block;
        }
        --blockLeft;

        // Literal/length symbol: direct table, tree below for longer codes.
        in.Need(48);
        const TableEntry e = w.c_table[in.Peek(kCTableBits)];
        int c = e.symbol();
        if (c < kNC) {
            in.Drop(e.length());
        } else {
            c = Walk(w, c, in.Peek(16), kCTreeBit, kNC, "decode_c");
            in.Drop(w.c_len[c]);
        }
        if (c < 256) {
            win[r++] = uint8_t(c);
            continue;
        }
        uint32_t len = uint32_t(c - 253);

        // Position: direct table, tree below; then j - 1 extra bits.
        const TableEntry pe = w.pt_table[in.Peek(kPtTableBits)];
        int j = pe.symbol();
        if (j < kNP) {
            in.Drop(pe.length());
        } else {
            j = Walk(w, j, in.Peek(16), kPtTreeBit, kNP, "decode_p");
            in.Drop(w.pt_len[j]);
        }
        uint32_t dist = j > 0 ? 1u << (j - 1) : 0;
        if (j > 1) {
            dist += in.Peek(j - 1);
            in.Drop(j - 1);
        }
        // A distance beyond the window wraps within it: the window is never
        // indexed outside its bytes, whatever the data says.
        int i = r - int(dist) - 1;
        if (i < 0) {
            i += kWindow;
            if (i < 0) i = int((int64_t(r) - int64_t(dist) - 1) % kWindow + kWindow) % kWindow;
        }
        limit = AddMatch<kFarthestMatch>(win, kWindow, r, i, len, total, flushed, limit, stage, pacer);
    }
    const uint64_t produced = flushed + uint64_t(r);
    if (r > 0) stage.Put(win, size_t(r));
    return {stage.crcRegister(), produced};
}

}  // namespace kelt
