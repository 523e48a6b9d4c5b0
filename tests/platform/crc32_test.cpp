// The one CRC-32 of the project: known values, pieces continuing each other,
// and every length and alignment against a bit-by-bit reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qor/platform/crc32.h"

namespace {

using qor::platform::Crc32;

// Reference CRC computed one bit at a time with the reflected polynomial 0xEDB88320. The register
// starts at all ones. Each byte is XORed into its low end and shifted out bit by bit, and the
// result is complemented.
uint32_t BitByBit(const uint8_t* p, size_t n) {
    uint32_t reg = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        reg ^= p[i];
        for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    return ~reg;
}

TEST(Crc32, KnownValues) {
    const struct { std::string text; uint32_t crc; } cases[] = {
        {"", 0},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {std::string(32, '\0'), 0x190A55ADu},
    };
    for (const auto& c : cases) EXPECT_EQ(Crc32(0, c.text.data(), c.text.size()), c.crc) << c.text;
}

TEST(Crc32, PiecesAndEveryAlignmentAgreeWithTheReference) {
    // A fixed seed makes every run check the same bytes, so a failing offset and length can be run
    // again.
    std::mt19937 random(7);
    // 70000 bytes leave room for the largest window: offset 15 plus 65537 bytes ends at byte
    // 65552.
    std::vector<uint8_t> data(70000);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{63}, size_t{64}, size_t{65},
                              size_t{255}, size_t{4096}, size_t{65537}}) {
            const uint8_t* p = data.data() + offset;
            const uint32_t whole = Crc32(0, p, length);
            EXPECT_EQ(whole, BitByBit(p, length)) << offset << "+" << length;
            // The CRC of the first piece is passed as the seed for the second piece. For 65537
            // bytes the cut is at 21845; for lengths 0 and 1 the first piece is empty.
            const size_t cut = length / 3;
            EXPECT_EQ(Crc32(Crc32(0, p, cut), p + cut, length - cut), whole) << offset << "+" << length;
        }
    }
}

}  // namespace
