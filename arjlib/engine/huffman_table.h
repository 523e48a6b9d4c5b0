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

// Builds `table` (tableSize entries) for `nchar` symbols with code lengths
// `bitlen`. Entries hold a symbol (< nchar) or the root node of a subtree
// (>= nchar). Inconsistent lengths raise the damaged-data fatal error 0x8014
// naming "make_table (bitlen[i])", "make_table", "make_table (nextcode)" or
// "make_table (k)". Tree nodes are numbered from `nchar` upward and never
// leave `left`/`right` (kTreeNodes entries each).
void make_table(int nchar, const uint8_t* bitlen, int tableBits, uint16_t* table, int tableSize,
                uint16_t* left, uint16_t* right);

// The same table with the symbol's code length in the high 16 bits of each
// symbol entry (subtree roots carry no length), so that the decoder gets
// symbol and length with one load.
void make_table(int nchar, const uint8_t* bitlen, int tableBits, uint32_t* table, int tableSize,
                uint16_t* left, uint16_t* right);

}  // namespace kelt
