// The attribute text and the compression ratio that the member,
// notification and enumeration records and the listing all show.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/member_text.h"

namespace kelt {
namespace {

TEST(MemberText, AttributeLetters) {
    EXPECT_EQ(AttributeText(0), "---W");
    EXPECT_EQ(AttributeText(0x21), "A--R");
    EXPECT_EQ(AttributeText(0x27), "ASHR");
    EXPECT_EQ(AttributeText(0x10 | 0x04), "-S-W");  // the folder bit shows nothing
}

// The cases in which the three former computations disagreed: a member
// that grew, an empty original, the records' 16-bit field, and products
// beyond 64 bits (one wrapped them, one divided first and lost digits).
TEST(MemberText, RatioTable) {
    struct Case {
        uint64_t compressed, original;
        uint64_t permille;
        uint16_t field;
    };
    const Case cases[] = {
        {453, 1000, 453, 453},
        {10, 0, 0, 0},
        {0, 0, 0, 0},
        {1500, 1000, 1500, 1500},
        {70000, 1000, 70000, 0xFFFF},
        {0x4000'0000'0000'0000ull, 0x4000'0000'0000'0000ull, 1000, 1000},
        {0x4000'0000'0000'0000ull, 0x6000'0000'0000'0000ull, 666, 666},
        {0xFFFF'FFFF'FFFF'FFFFull, 0x8000'0000'0000'0000ull, 1999, 1999},
        {0xFFFF'FFFF'FFFF'FFFFull, 1, 0xFFFF'FFFF'FFFF'FFFFull, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.compressed << " / " << c.original);
        EXPECT_EQ(RatioPermille(c.compressed, c.original), c.permille);
        EXPECT_EQ(RatioField(c.compressed, c.original), c.field);
    }
}

}  // namespace
}  // namespace kelt
