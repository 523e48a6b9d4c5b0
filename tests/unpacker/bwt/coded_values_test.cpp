#include "bwt/coded_values.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint16_t> ValuesOf(const std::vector<uint8_t>& column) {
    std::vector<uint16_t> values;
    qor::bwt::MakeCodedValues(column.data(), static_cast<int32_t>(column.size()), values);
    return values;
}

TEST(CodedValues, IndicesRunsAndTheEnd) {
    struct Case {
        std::vector<uint8_t> column;
        std::vector<uint16_t> values;
    } cases[] = {
        {{}, {257}},
        {{0}, {0, 257}},
        {{0, 0, 0, 5}, {0, 0, 6, 257}},           // a run of 3, then index 5
        {{255}, {256, 257}},                      // index 255 next to the end value
        {{'b', 'a', 'b', 'a'}, {'b' + 1, 'b' + 1, 2, 2, 257}},
        {{7, 7, 3, 7}, {8, 0, 5, 2, 257}},        // a run of 1 after the first 7, which 3 then pushes to second
    };
    for (const auto& c : cases) EXPECT_EQ(ValuesOf(c.column), c.values);
}

TEST(CodedValues, RunLengthsAsBijectiveDigits) {
    // Digit value 0 is worth 1 and value 1 worth 2 at its place, least significant first.
    const std::vector<std::vector<uint16_t>> digits = {
        {0}, {1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0, 0},
    };
    for (size_t run = 1; run <= digits.size(); ++run) {
        std::vector<uint16_t> want = digits[run - 1];
        want.push_back(257);
        EXPECT_EQ(ValuesOf(std::vector<uint8_t>(run, 0)), want) << run;
    }
    // Every length decodes back to itself, the longest a block can hold included.
    for (uint32_t run : {1u, 2u, 1000u, 65535u, 409600u}) {
        const auto values = ValuesOf(std::vector<uint8_t>(run, 0));
        uint32_t count = 0, weight = 1;
        for (size_t i = 0; i + 1 < values.size(); ++i, weight *= 2) count += weight * (values[i] + 1u);
        EXPECT_EQ(count, run);
    }
}

}  // namespace
