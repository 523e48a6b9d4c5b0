#include "engine/huffman_table.h"

#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {

void make_table(int nchar, const uint8_t* bitlen, int tableBits, TableEntry* table, uint16_t* left,
                uint16_t* right) {
    const int tableSize = 1 << tableBits;
    uint16_t count[17] = {};
    uint16_t weight[17] = {};
    uint16_t start[18] = {};

    for (int i = 0; i < nchar; ++i) {
        if (bitlen[i] > 16) FatalData(ERROR_HUFFMAN_CODE, "make_table (bitlen[i])");
        count[bitlen[i]]++;
    }
    // Completeness. A code of length i covers 2^(16 - i) of the 2^16 values
    // of the look-ahead, so start[i] becomes the first look-ahead of the
    // codes of length i, and start[17] what all codes cover together. A
    // complete code covers every look-ahead exactly once: 2^16, which the
    // 16-bit sum turns into 0. A code that leaves look-aheads without a
    // symbol or claims some twice ends elsewhere and is damaged data; so is
    // a code of no symbols, whose sum is 0 too but which would fill nothing
    // and leave the table as the previous block left it. A code overfull by
    // a whole multiple of 2^16 sums to 0 as well; filling it stops with
    // "make_table (nextcode)" where a short code runs past the table, or
    // "make_table (k)" where a long one meets a slot holding a symbol or
    // the tree runs out of nodes.
    start[1] = 0;
    for (int i = 1; i <= 16; ++i) start[i + 1] = uint16_t(start[i] + (count[i] << (16 - i)));
    if (start[17] != 0 || count[0] == nchar) FatalData(ERROR_HUFFMAN_CODE, "make_table");

    const int jutBits = 16 - tableBits;
    for (int i = 1; i <= tableBits; ++i) {
        start[i] = uint16_t(start[i] >> jutBits);
        weight[i] = uint16_t(1u << (tableBits - i));
    }
    for (int i = tableBits + 1; i <= 16; ++i) weight[i] = uint16_t(1u << (16 - i));

    // Entries not reached by a short code are cleared (they become tree roots).
    {
        int i = start[tableBits + 1] >> jutBits;
        if (i != 0) {
            for (; i < tableSize; ++i) table[i] = TableEntry{};
        }
    }

    int avail = nchar;
    auto newNode = [&]() -> uint16_t {
        if (avail >= kTreeNodes) FatalData(ERROR_HUFFMAN_CODE, "make_table (k)");
        left[avail] = right[avail] = 0;
        return uint16_t(avail++);
    };
    const unsigned mask = 1u << (15 - tableBits);
    for (int ch = 0; ch < nchar; ++ch) {
        int len = bitlen[ch];
        if (len == 0) continue;
        unsigned k = start[len];
        unsigned nextCode = k + weight[len];
        if (len <= tableBits) {
            if (nextCode > unsigned(tableSize)) FatalData(ERROR_HUFFMAN_CODE, "make_table (nextcode)");
            const TableEntry value = TableEntry::Of(ch, len);
            for (unsigned i = k; i < nextCode; ++i) table[i] = value;
        } else {
            unsigned index = k >> jutBits;
            if (index >= unsigned(tableSize)) FatalData(ERROR_HUFFMAN_CODE, "make_table (k)");
            // The first of the len - tableBits steps starts at the table entry,
            // the others in the tree; a slot holding a symbol cannot take a
            // subtree.
            TableEntry& root = table[index];
            if (root.packed == 0) root = TableEntry::Of(newNode(), 0);
            uint16_t node = uint16_t(root.symbol());
            if (node < nchar) FatalData(ERROR_HUFFMAN_CODE, "make_table (k)");
            uint16_t* p = (k & mask) ? &right[node] : &left[node];
            k <<= 1;
            for (int i = len - tableBits - 1; i > 0; --i) {
                if (*p == 0) *p = newNode();
                node = *p;
                if (node < nchar) FatalData(ERROR_HUFFMAN_CODE, "make_table (k)");
                p = (k & mask) ? &right[node] : &left[node];
                k <<= 1;
            }
            *p = uint16_t(ch);
        }
        start[len] = uint16_t(nextCode);
    }
}

}  // namespace kelt
