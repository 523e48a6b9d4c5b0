// CRC-32 through the library's running register: the check value, and a
// register carried across pieces.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/crc32.h"

namespace kelt {
namespace {

TEST(Crc32, CheckValueAndEmpty) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32(check, sizeof check), 0xCBF43926u);
    EXPECT_EQ(Crc32(check, 0), 0u);
}

TEST(Crc32, RegisterCarriedAcrossPieces) {
    std::mt19937 rng(5);
    std::vector<uint8_t> data(70000);
    for (auto& b : data) b = uint8_t(rng());
    // Split anywhere, the running register gives the same result.
    uint32_t whole = Crc32(data.data(), 50000);
    uint32_t reg = Crc32Update(kCrc32Preset, data.data(), 12345);
    reg = Crc32Update(reg, data.data() + 12345, 50000 - 12345);
    EXPECT_EQ(Crc32Final(reg), whole);
}

}  // namespace
}  // namespace kelt
