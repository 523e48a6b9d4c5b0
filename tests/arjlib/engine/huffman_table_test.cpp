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
    std::vector<TableEntry> table;
    std::vector<uint16_t> left = std::vector<uint16_t>(kTreeNodes), right = std::vector<uint16_t>(kTreeNodes);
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
    int c = t.table[look >> (16 - tableBits)].symbol();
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
        t.table.assign(size_t(1) << c.tableBits, TableEntry::Of(0xEEEE, 0));
        make_table(n, c.len.data(), c.tableBits, t.table.data(), t.left.data(), t.right.data());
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

// Two codes of length 1, then 512 of length 9: twice the code space.
std::vector<uint8_t> LengthsOneOneThenNines() {
    std::vector<uint8_t> len(514, 9);
    len[0] = len[1] = 1;
    return len;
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
        // Overfull by the whole code space: the sum wraps to 0.
        {{1, 1, 1, 1}, "make_table (nextcode)"},
        {LengthsOneOneThenNines(), "make_table (k)"},
    };
    for (const Case& c : cases) {
        Tables t;
        t.table.assign(256, TableEntry{});
        try {
            make_table(int(c.len.size()), c.len.data(), 8, t.table.data(), t.left.data(), t.right.data());
            ADD_FAILURE() << "no error for " << c.len.size() << " lengths";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.code(), ERROR_HUFFMAN_CODE);
            EXPECT_TRUE(e.damagedData());
            EXPECT_EQ(e.operation(), c.operation);
        }
    }
}

// Every symbol entry carries its symbol's code length; subtree roots carry
// none.
TEST(MakeTable, EntriesCarryCodeLengths) {
    std::vector<uint8_t> len = {2, 2, 2, 3, 4, 5, 6, 7, 8, 0, 9, 9};
    Tables t;
    t.table.assign(256, TableEntry{});
    make_table(int(len.size()), len.data(), 8, t.table.data(), t.left.data(), t.right.data());
    int roots = 0;
    for (const TableEntry& e : t.table) {
        if (e.symbol() >= int(len.size())) {
            EXPECT_EQ(e.length(), 0);
            ++roots;
        } else {
            ASSERT_EQ(e.length(), len[size_t(e.symbol())]) << "symbol " << e.symbol();
        }
    }
    EXPECT_EQ(roots, 1);
}

}  // namespace
}  // namespace kelt
