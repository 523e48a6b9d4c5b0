/*
 * Checks TBlockSorter::Sort against worked examples and against a brute-force sort of all
 * rotations of the block plus an end marker. Sort must give the last column of those rotations,
 * the row of the primary rotation, and the row of the sentinel rotation. SortOf runs one sort on a
 * fresh sorter, while ByRotations builds the same three values the slow way.
 */
#include "bwt/block_sorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using qor::bwt::TBlockSorter;

struct Sorted {
    std::string column;
    uint32_t primary;
    uint32_t sentinel;
};

// The column buffer has one byte per block byte, because the sentinel row ends in the marker and
// contributes no byte.
Sorted SortOf(const std::string& block) {
    TBlockSorter sorter;
    std::string column(block.size(), '\0');
    const auto s = sorter.Sort(reinterpret_cast<const uint8_t*>(block.data()), static_cast<int32_t>(block.size()),
                               reinterpret_cast<uint8_t*>(column.data()));
    return {column, s.PrimaryIndex, s.SentinelPos};
}

// All rotations of the block with a marker below every byte (-1), sorted.
Sorted ByRotations(const std::string& block) {
    std::vector<int> marked;
    for (unsigned char c : block) marked.push_back(c);
    // The marker -1 sorts below every byte value from 0 to 255.
    marked.push_back(-1);
    const size_t n = marked.size();
    std::vector<size_t> rows(n);
    for (size_t i = 0; i < n; ++i) rows[i] = i;
    std::sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < n; ++k) {
            if (marked[(a + k) % n] != marked[(b + k) % n]) return marked[(a + k) % n] < marked[(b + k) % n];
        }
        return false;
    });
    Sorted s{"", 0, 0};
    for (size_t r = 0; r < n; ++r) {
        // A row's last symbol is the one before its start. The row starting at 0 ends in the
        // marker, so that row is the sentinel and adds no byte.
        const int last = marked[(rows[r] + n - 1) % n];
        if (rows[r] == 0) s.sentinel = static_cast<uint32_t>(r);
        // The primary row is the rotation starting at 1; 1 % n makes that 0 for an empty block,
        // where n is 1.
        if (rows[r] == 1 % n) s.primary = static_cast<uint32_t>(r);
        if (last >= 0) s.column += static_cast<char>(last);
    }
    return s;
}

// For "banana" plus marker, the rotations sort by start as 6, 5, 3, 1, 0, 4, 2. Their preceding
// symbols are a, n, n, b, marker, a, a. That gives column "annbaa", primary row 3 (start 1) and
// sentinel row 4 (start 0).
TEST(BlockSorter, WorkedExamples) {
    struct Case {
        std::string block, column;
        uint32_t primary, sentinel;
    } cases[] = {
        {"banana", "annbaa", 3, 4},
        {"a", "a", 0, 1},
        {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        const Sorted s = SortOf(c.block);
        EXPECT_EQ(s.column, c.column) << c.block;
        EXPECT_EQ(s.primary, c.primary) << c.block;
        EXPECT_EQ(s.sentinel, c.sentinel) << c.block;
    }
}

TEST(BlockSorter, MatchesSortedRotationsOnSmallBlocks) {
    std::mt19937 random(7);
    TBlockSorter sorter;  // one sorter for all blocks, as the writer keeps it
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 2 to 61 over alphabets of 1 to 4 letters. Every third block gets a 0xFF
        // byte, so the highest byte value is sorted against the marker too.
        const size_t length = 2 + random() % 60;
        const int alphabet = 1 + static_cast<int>(random() % 4);  // few letters: long equal stretches
        std::string block;
        for (size_t i = 0; i < length; ++i) block += static_cast<char>('a' + random() % alphabet);
        if (round % 3 == 0) block[random() % length] = static_cast<char>(0xFF);
        std::string column(length, '\0');
        const auto got = sorter.Sort(reinterpret_cast<const uint8_t*>(block.data()), static_cast<int32_t>(length),
                                     reinterpret_cast<uint8_t*>(column.data()));
        const Sorted want = ByRotations(block);
        ASSERT_EQ(column, want.column) << block;
        ASSERT_EQ(got.PrimaryIndex, want.primary) << block;
        ASSERT_EQ(got.SentinelPos, want.sentinel) << block;
    }
}

}  // namespace
