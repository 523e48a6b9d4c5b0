/*
 * Tests conversions between FileTime (zero at 1601-01-01), civil dates and packed MS-DOS date-time
 * values. The clamp flag moves an out-of-range time onto the nearest bound instead of refusing it.
 * Odd seconds round up onto the two-second DOS grid, with carries into minutes, days, months and
 * years. ClampOutputTime checks a separate window for times written to output files.
 */
#include "services/time_convert.h"

#include <gtest/gtest.h>

namespace kelt {
namespace {

// These helpers build values from calendar fields, so each expected result below reads as a date
// rather than as a raw count.
FileTime At(int y, int mo, int d, int h, int mi, int s) { return CivilToFileTime(CivilTime{y, mo, d, h, mi, s}); }
DosDateTime Dos(int y, int mo, int d, int h, int mi, int s) { return PackDos(CivilTime{y, mo, d, h, mi, s}); }

TEST(TimeConvert, CivilRoundTripAndKnownValues) {
    EXPECT_EQ(At(1601, 1, 1, 0, 0, 0), 0u);
    EXPECT_EQ(At(1970, 1, 1, 0, 0, 0), qor::platform::kFileTimeUnixEpoch);
    // The dates cover the DOS low bound, a leap day in a century year divisible by 400, and the
    // day after February of 2100, which has no leap day.
    for (FileTime t : {At(1980, 1, 1, 0, 0, 0), At(2000, 2, 29, 23, 59, 59), At(2100, 3, 1, 0, 0, 0)}) {
        CivilTime c = FileTimeToCivil(t);
        EXPECT_EQ(CivilToFileTime(c), t);
    }
    CivilTime c = FileTimeToCivil(At(2024, 2, 29, 13, 14, 15));
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.second, 15);
}

TEST(TimeConvert, FileTimeToDosBoundsWithAndWithoutClamp) {
    DosDateTime out = 0;
    // Just before the low bound.
    EXPECT_FALSE(FileTimeToDos(At(1979, 12, 31, 23, 59, 59), false, out));
    // With clamp set, the refused time is moved up to the low bound instead of failing.
    ASSERT_TRUE(FileTimeToDos(At(1979, 12, 31, 23, 59, 59), true, out));
    EXPECT_EQ(out, Dos(1980, 1, 1, 0, 0, 0));
    // On the bounds.
    ASSERT_TRUE(FileTimeToDos(At(1980, 1, 1, 0, 0, 0), false, out));
    EXPECT_EQ(out, Dos(1980, 1, 1, 0, 0, 0));
    ASSERT_TRUE(FileTimeToDos(At(2038, 1, 19, 3, 14, 7), false, out));
    // The high bound is checked on the input: 03:14:07 passes although it is stored as :08, while
    // :08 itself is refused below.
    EXPECT_EQ(out, Dos(2038, 1, 19, 3, 14, 8));  // odd second rounded up
    // Just past the high bound.
    EXPECT_FALSE(FileTimeToDos(At(2038, 1, 19, 3, 14, 8), false, out));
    // A clamped time far past the bound packs to the same value as the rounded bound.
    ASSERT_TRUE(FileTimeToDos(At(2050, 1, 1, 0, 0, 0), true, out));
    EXPECT_EQ(out, Dos(2038, 1, 19, 3, 14, 8));
}

TEST(TimeConvert, OddSecondsRoundUpWithCarry) {
    struct Case { FileTime in; DosDateTime out; };
    // Each rounding carries upward: second 59 into the next minute, 23:59:59 into the next day,
    // 2000-02-29 into March, and the last second of 1999 into 2000.
    const Case cases[] = {
        {At(2001, 5, 6, 12, 0, 1), Dos(2001, 5, 6, 12, 0, 2)},
        {At(2001, 5, 6, 12, 0, 2), Dos(2001, 5, 6, 12, 0, 2)},
        {At(2001, 5, 6, 12, 0, 59), Dos(2001, 5, 6, 12, 1, 0)},
        {At(2001, 5, 6, 23, 59, 59), Dos(2001, 5, 7, 0, 0, 0)},
        {At(2000, 2, 29, 23, 59, 59), Dos(2000, 3, 1, 0, 0, 0)},
        {At(1999, 12, 31, 23, 59, 59), Dos(2000, 1, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        DosDateTime out = 0;
        ASSERT_TRUE(FileTimeToDos(c.in, false, out));
        EXPECT_EQ(out, c.out) << FormatCivil(c.in);
    }
}

TEST(TimeConvert, DosFieldsOutOfRangeAreClampedOnlyWithClampTime) {
    // raw packs fields without any check: the year offset from 1980 goes from bit 25, month from
    // 21, day from 16, hour from 11, minute from 5, and halved seconds in the low five bits. For
    // example, raw(20, ...) is year 2000 and s2 = 30 means 60 seconds.
    auto raw = [](unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s2) {
        return static_cast<DosDateTime>((y << 25) | (mo << 21) | (d << 16) | (h << 11) | (mi << 5) | s2);
    };
    struct Case { DosDateTime in; FileTime clamped; };
    const Case cases[] = {
        {raw(20, 0, 10, 1, 2, 3), At(2000, 1, 10, 1, 2, 6)},     // month 0
        {raw(20, 13, 10, 1, 2, 3), At(2000, 12, 10, 1, 2, 6)},   // month 13
        {raw(20, 2, 0, 1, 2, 3), At(2000, 2, 1, 1, 2, 6)},       // day 0
        {raw(21, 2, 30, 1, 2, 3), At(2001, 2, 28, 1, 2, 6)},     // past February
        {raw(20, 4, 31, 1, 2, 3), At(2000, 4, 30, 1, 2, 6)},     // past April
        {raw(20, 1, 1, 24, 60, 30), At(2000, 1, 1, 23, 59, 58)}, // hour, minute, seconds
    };
    for (const Case& c : cases) {
        FileTime ft = 0;
        // Without clamp each malformed value is refused; with clamp each field is pulled into its
        // range, with the day checked against the month's length, so day 30 of February 2001
        // becomes 28.
        EXPECT_FALSE(DosToFileTime(c.in, false, ft)) << std::hex << c.in;
        ASSERT_TRUE(DosToFileTime(c.in, true, ft)) << std::hex << c.in;
        EXPECT_EQ(FormatCivil(ft), FormatCivil(c.clamped));
    }
    FileTime ft = 0;
    ASSERT_TRUE(DosToFileTime(raw(20, 2, 29, 0, 0, 0), false, ft));  // 2000-02-29 is a date
    EXPECT_EQ(ft, At(2000, 2, 29, 0, 0, 0));
    // 2107 is the highest year the seven-bit field holds (1980 + 127), and 58 is the highest even
    // second.
    ASSERT_TRUE(DosToFileTime(Dos(2107, 12, 31, 23, 59, 58), false, ft));
    EXPECT_EQ(ft, At(2107, 12, 31, 23, 59, 58));
}

TEST(TimeConvert, DosToUnixSecondsTakesFieldsAsTheyStand) {
    // 315532800 is 1980-01-01 in Unix seconds: 3652 days, counting the leap years 1972 and 1976,
    // times 86400.
    EXPECT_EQ(DosToUnixSeconds(Dos(1980, 1, 1, 0, 0, 0)), 315532800u);
    EXPECT_EQ(DosToUnixSeconds(Dos(2000, 3, 1, 12, 30, 58)), 951913858u);
    // Months 13 to 15 of 2000 count on into 2001: January, February, March.
    EXPECT_EQ(DosToUnixSeconds(0x29A10000), 978307200u);
    EXPECT_EQ(DosToUnixSeconds(0x29C10000), 980985600u);
    EXPECT_EQ(DosToUnixSeconds(0x29E10000), 983404800u);
}

TEST(TimeConvert, OutputTimeRange) {
    struct Case { FileTime in; bool clamp; bool ok; FileTime out; };
    // The output window runs from 1980-01-01 to 2099-12-31 23:59:58, and its top is the last even
    // second.
    const FileTime low = At(1980, 1, 1, 0, 0, 0), high = At(2099, 12, 31, 23, 59, 58);
    const Case cases[] = {
        {At(1979, 6, 1, 0, 0, 0), false, false, 0},
        {At(1979, 6, 1, 0, 0, 0), true, true, low},
        {At(2099, 12, 31, 23, 59, 59), false, false, 0},
        {At(2099, 12, 31, 23, 59, 59), true, true, high},
        {high, false, true, high},
        {low, false, true, low},
    };
    for (const Case& c : cases) {
        FileTime t = c.in;
        EXPECT_EQ(ClampOutputTime(t, c.clamp), c.ok) << FormatCivil(c.in);
        // The adjusted time is compared only when the call accepts it; a refused call's value is
        // not checked.
        if (c.ok) {
            EXPECT_EQ(t, c.out);
        }
    }
}

TEST(TimeConvert, FormatCivil) {
    // Fields are zero-padded to fixed widths, so the result sorts as text.
    EXPECT_EQ(FormatCivil(At(2003, 4, 5, 6, 7, 8)), "2003-04-05 06:07:08");
}

}  // namespace
}  // namespace kelt
