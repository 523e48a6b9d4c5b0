#include "engine/huffman_table.h"

#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {
namespace {

template <class Entry>
void MakeTable(int nchar, const uint8_t* bitlen, int tableBits, Entry* table, int tableSize, uint16_t* left,
               uint16_t* right, bool tagLengths) {
    uint16_t count[17] = {};
    uint16_t weight[17] = {};
    uint16_t start[18] = {};

    for (int i = 0; i < nchar; ++i) {
        if (bitlen[i] > 16) FatalData(ERROR_HUFFMAN_CODE, "make_table (bitlen[i])");
        count[bitlen[i]]++;
    }
    start[1] = 0;
    for (int i = 1; i <= 16; ++i) start[i + 1] = uint16_t(start[i] + (count[i] << (16 - i)));
    // A code without any symbol also wraps to 0 here; it fills nothing and
    // would leave the table as the previous block left it.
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
        int k = 1 << tableBits;
        if (k > tableSize) k = tableSize;
        if (i != 0) {
            for (; i < k; ++i) table[i] = 0;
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
            const Entry value = Entry(tagLengths ? unsigned(ch) | unsigned(len) << 16 : unsigned(ch));
            for (unsigned i = k; i < nextCode; ++i) table[i] = value;
        } else {
            unsigned index = k >> jutBits;
            if (index >= unsigned(tableSize)) FatalData(ERROR_HUFFMAN_CODE, "make_table (k)");
            // The first of the len - tableBits steps starts at the table entry,
            // the others in the tree; a slot holding a symbol cannot take a
            // subtree.
            Entry& root = table[index];
            if (root == 0) root = newNode();
            uint16_t node = uint16_t(root);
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

}  // namespace

void make_table(int nchar, const uint8_t* bitlen, int tableBits, uint16_t* table, int tableSize,
                uint16_t* left, uint16_t* right) {
    MakeTable(nchar, bitlen, tableBits, table, tableSize, left, right, false);
}

void make_table(int nchar, const uint8_t* bitlen, int tableBits, uint32_t* table, int tableSize,
                uint16_t* left, uint16_t* right) {
    MakeTable(nchar, bitlen, tableBits, table, tableSize, left, right, true);
}

}  // namespace kelt
