// The adaptive group model: symbol swaps, halving before the increment, and
// the last symbol that no value maps to.
#include <gtest/gtest.h>

#include <vector>

#include "bwt/structured_model.h"

namespace qor::bwt {
namespace {

// Copies the first n entries of a model array so they can be compared as a vector; n must not
// exceed kEntries.
std::vector<int32_t> Head(const std::array<int32_t, TGroupAriModel::kEntries>& a, int n) {
    return std::vector<int32_t>(a.begin(), a.begin() + n);
}

TEST(StructuredModelTest, UpdateSwapsToTheFirstOfEqualsAndHalvesAtTheLimit) {
    TGroupAriModel m(10, 12, 8, 4);  // three values, four symbols
    EXPECT_EQ(m.FNumSymbols, 4);
    // FFreq[0] is 0, and FCumFreq counts down from the total at index 0 to 0 at the last symbol;
    // four symbols of frequency 1 give a total of 4.
    EXPECT_EQ(Head(m.FFreq, 5), (std::vector<int32_t>{0, 1, 1, 1, 1}));
    EXPECT_EQ(Head(m.FCumFreq, 5), (std::vector<int32_t>{4, 3, 2, 1, 0}));

    // Here the increment is 4, so the updated symbol goes from 1 to 5 and moves to index 1, the
    // first of the symbols with equal frequency. The total becomes 4 + 4 = 8.
    m.UpdateModel(m.CharToIndex(2));  // value 12 moves to symbol 1
    EXPECT_EQ(m.IndexToChar(1), 2);
    EXPECT_EQ(m.IndexToChar(3), 0);
    EXPECT_EQ(m.CharToIndex(0), 3);
    EXPECT_EQ(Head(m.FFreq, 5), (std::vector<int32_t>{0, 5, 1, 1, 1}));
    EXPECT_EQ(Head(m.FCumFreq, 5), (std::vector<int32_t>{8, 3, 2, 1, 0}));

    // The total has reached 8: halve (rounding up), then increment.
    m.UpdateModel(m.CharToIndex(1));
    // Halving with rounding up turns 5 into 3 and keeps each 1, for a total of 6. Adding the
    // increment of 4 to one symbol then gives 10.
    EXPECT_EQ(Head(m.FFreq, 5), (std::vector<int32_t>{0, 3, 5, 1, 1}));
    EXPECT_EQ(Head(m.FCumFreq, 5), (std::vector<int32_t>{10, 7, 2, 1, 0}));
}

TEST(StructuredModelTest, LastSymbolKeepsFrequencyOneThroughHalvings) {
    TGroupAriModel m(0, 1, 64, 16);
    // Forty updates with increment 16 against a limit of 64 force several halvings.
    for (int k = 0; k < 40; ++k) m.UpdateModel(m.CharToIndex(k % 3 == 0 ? 1 : 0));
    EXPECT_EQ(m.FFreq[static_cast<size_t>(m.FNumSymbols)], 1);
    EXPECT_EQ(m.FCumFreq[static_cast<size_t>(m.FNumSymbols) - 1], 1);
    // Because halving happens before the increment, the total never reaches limit plus increment.
    EXPECT_LT(m.FCumFreq[0], 64 + 16);
}

TEST(StructuredModelTest, GroupsCoverEveryValueOnce) {
    THeadAriModel head;
    EXPECT_EQ(head.FHeadModel.FNumSymbols, 10);
    EXPECT_EQ(head.FHeadModel.FMaxFreq, 4096);
    // Group 0 has no model, so the loop starts at 2; values 0 and 1 are checked by group number
    // below.
    EXPECT_EQ(head.FGroupModels[0], nullptr);
    EXPECT_EQ(head.FGroupModels[8]->FNumChars, 130);
    EXPECT_EQ(head.FGroupModels[4]->FMaxFreq, 128);
    for (int v = 2; v <= kEndOfBlock; ++v) {
        const auto& g = *head.FGroupModels[static_cast<size_t>(GroupOf(v))];
        ASSERT_GE(v, g.FLowValue);
        ASSERT_LE(v, g.FHighValue);
    }
    EXPECT_EQ(GroupOf(0), 0);
    EXPECT_EQ(GroupOf(1), 1);
    EXPECT_EQ(GroupOf(256), 8);
}

}  // namespace
}  // namespace qor::bwt
