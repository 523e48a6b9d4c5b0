// make_table: complete codes decode every symbol through the table and the
// tree below it; lengths that overfill or underfill the code space, or exceed
// 16 bits, are damaged data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/huffman_table.h"
#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {
namespace {

struct Tables {
    std::vector<uint16_t> table, left = std::vector<uint16_t>(kTreeNodes), right = std::vector<uint16_t>(kTreeNodes);
};

// Canonical codes of `len` (shorter codes first, then by symbol), as the
// encoder assigns them.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& len) {
    std::vector<uint32_t> code(len.size());
    uint32_t next = 0;
    for (int l = 1; l <= 16; ++l) {
        for (size_t s = 0; s < len.size(); ++s)
            if (len[s] == l) code[s] = next++;
        next <<= 1;
    }
    return code;
}

// Looks up the symbol of a 16-bit look-ahead as the decoder does.
int Lookup(const Tables& t, int n, int tableBits, uint32_t look) {
    int c = t.table[look >> (16 - tableBits)];
    for (unsigned mask = 1u << (15 - tableBits); c >= n; mask >>= 1) {
        if (!mask) return -1;
        c = (look & mask) ? t.right[c] : t.left[c];
    }
    return c;
}

TEST(MakeTable, CompleteCodesDecodeEverySymbol) {
    struct Case {
        const char* name;
        std::vector<uint8_t> len;
        int tableBits;
    } cases[] = {
        {"two of length 1", {1, 1}, 8},
        {"skewed with tree", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}, 8},
        {"unused symbols between", {0, 3, 0, 3, 2, 2, 3, 0, 3}, 8},
        {"longest codes below a 12-bit table", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int n = int(c.len.size());
        Tables t;
        t.table.assign(size_t(1) << c.tableBits, 0xEEEE);
        make_table(n, c.len.data(), c.tableBits, t.table.data(), int(t.table.size()), t.left.data(), t.right.data());
        auto codes = CanonicalCodes(c.len);
        for (int s = 0; s < n; ++s) {
            if (!c.len[s]) continue;
            // Every look-ahead that starts with the symbol's code finds it.
            uint32_t look = codes[s] << (16 - c.len[s]);
            EXPECT_EQ(Lookup(t, n, c.tableBits, look), s) << "symbol " << s;
            uint32_t filler = (1u << (16 - c.len[s])) - 1;
            EXPECT_EQ(Lookup(t, n, c.tableBits, look | filler), s) << "symbol " << s;
        }
    }
}

TEST(MakeTable, InconsistentLengthsAreDamagedData) {
    struct Case {
        std::vector<uint8_t> len;
        const char* operation;
    } cases[] = {
        {{1, 1, 1}, "make_table"},           // overfull
        {{1, 2}, "make_table"},              // underfull
        {{0, 0, 0}, "make_table"},           // empty
        {{1, 17, 1}, "make_table (bitlen[i])"},
    };
    for (const Case& c : cases) {
        Tables t;
        t.table.assign(256, 0);
        try {
            make_table(int(c.len.size()), c.len.data(), 8, t.table.data(), 256, t.left.data(), t.right.data());
            ADD_FAILURE() << "no error for " << c.len.size() << " lengths";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.code(), ERROR_HUFFMAN_CODE);
            EXPECT_TRUE(e.damagedData());
            EXPECT_EQ(e.operation(), c.operation);
        }
    }
}

// The length-tagged table holds the same symbols with their lengths.
TEST(MakeTable, TaggedTableCarriesLengths) {
    std::vector<uint8_t> len = {2, 2, 2, 3, 4, 4};
    Tables plain;
    plain.table.assign(256, 0);
    make_table(6, len.data(), 8, plain.table.data(), 256, plain.left.data(), plain.right.data());
    std::vector<uint32_t> tagged(256, 0);
    std::vector<uint16_t> l(kTreeNodes), r(kTreeNodes);
    make_table(6, len.data(), 8, tagged.data(), 256, l.data(), r.data());
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(tagged[size_t(i)] & 0xFFFF, plain.table[size_t(i)]);
        ASSERT_EQ(tagged[size_t(i)] >> 16, len[plain.table[size_t(i)]]);
    }
}

}  // namespace
}  // namespace kelt
