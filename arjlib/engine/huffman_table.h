#pragma once
// Canonical Huffman lookup tables of methods 1 to 3 (make_table): a direct
// table indexed by the top `tableBits` bits of the 16-bit look-ahead, and
// tree nodes in `left`/`right` for codes longer than that.
#include <cstdint>

namespace kelt {

constexpr int kNC = 510;              // literal/length symbols
constexpr int kNP = 17;               // position symbols
constexpr int kNT = 19;               // code-length symbols
constexpr int kTreeNodes = 2 * kNC - 1;  // 1019 entries of `left` and of `right`

// Bits that index the direct tables: the literal/length code's, and the one
// shared by the code-length and the position codes.
constexpr int kCTableBits = 12;
constexpr int kPtTableBits = 8;

// An entry of a direct table, one load for the decoder.
//   symbol()  low 16 bits: the symbol whose code starts with the entry's
//             index bits (< nchar), or, for codes longer than the table's
//             bits, the root node of their subtree (>= nchar);
//   length()  high 16 bits: the symbol's code length, the bits to drop once
//             it is decoded; 0 for a subtree root (the length is then that
//             of the symbol found below) and for the entries of a code that
//             was sent as its only symbol, which reads no bits.
struct TableEntry {
    uint32_t packed = 0;

    static constexpr TableEntry Of(int symbol, int length) {
        return TableEntry{uint32_t(symbol) | uint32_t(length) << 16};
    }
    constexpr int symbol() const { return int(packed & 0xFFFF); }
    constexpr int length() const { return int(packed >> 16); }
};

// Builds `table` (1 << tableBits entries) for `nchar` symbols with code
// lengths `bitlen`. Inconsistent lengths raise the damaged-data fatal error
// 0x8014 naming "make_table (bitlen[i])", "make_table", "make_table
// (nextcode)" or "make_table (k)". Tree nodes are numbered from `nchar`
// upward and never leave `left`/`right` (kTreeNodes entries each).
void make_table(int nchar, const uint8_t* bitlen, int tableBits, TableEntry* table, uint16_t* left,
                uint16_t* right);

}  // namespace kelt
