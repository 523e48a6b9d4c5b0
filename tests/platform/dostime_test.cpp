// MS-DOS stamps, FILETIME values and local time, in a zone with daylight
// saving so that offset mistakes show.
#include <gtest/gtest.h>
#include <time.h>

#include <filesystem>

#include "platform/testutil/temp_dir.h"
#include "qor/platform/dostime.h"

using namespace qor::platform;

namespace {

// Gives seconds since 1970 for a calendar time read as UTC; timegm ignores TZ, so these values are
// the same in every zone.
int64_t Utc(int y, int mo, int d, int h, int mi, int s) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return timegm(&t);
}

// Runs each test with TZ set to Europe/Berlin, where winter is UTC+1 and summer UTC+2, so a stamp
// converted with the wrong offset comes out an hour off.
class BerlinTime : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the zone data none of the Berlin expectations can hold, so the test is skipped
        // instead of failing.
        if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
            GTEST_SKIP() << "time-zone data (tzdata) is not installed";
        tz_.set("Europe/Berlin");
        tzset();
    }
    void TearDown() override {
        tz_.set(nullptr);
        tzset();
    }
    qor::testutil::EnvGuard tz_{"TZ"};
};

struct LocalCase {
    const char* what;
    int y, mo, d, h, mi, s;        // local time given
    DosDateTime expected;          // MS-DOS stamp expected
};

TEST_F(BerlinTime, UnixToDosRoundsOddSecondsUpAcrossEveryBoundary) {
    // Each expected stamp packs year-1980, month, day, hour, minute and seconds/2, from the top
    // bit down. For example, 2021-04-30 23:59:59 rounds to 2021-05-01 00:00:00, which gives 41<<25
    // | 5<<21 | 1<<16 = 0x52A10000.
    const LocalCase cases[] = {
        {"even second kept", 2021, 6, 15, 12, 0, 0, 0x52CF6000u},
        {"odd second rounds up", 2021, 6, 15, 12, 0, 1, 0x52CF6001u},
        {"into the next minute", 2021, 6, 15, 12, 0, 59, 0x52CF6020u},
        {"into the next day at a month end", 2021, 4, 30, 23, 59, 59, 0x52A10000u},
        {"into the leap day", 2024, 2, 28, 23, 59, 59, 0x585D0000u},
        {"past February in a common year", 2023, 2, 28, 23, 59, 59, 0x56610000u},
        {"into the next year", 2020, 12, 31, 23, 59, 59, 0x52210000u},
        {"first representable second", 1980, 1, 1, 0, 0, 0, 0x00210000u},
        {"last representable second", 2107, 12, 31, 23, 59, 58, 0xFF9FBF7Du},
    };
    for (const auto& c : cases) {
        struct tm t {};
        t.tm_year = c.y - 1900; t.tm_mon = c.mo - 1; t.tm_mday = c.d;
        t.tm_hour = c.h; t.tm_min = c.mi; t.tm_sec = c.s; t.tm_isdst = -1;
        const int64_t utc = mktime(&t);
        DosDateTime dos = 0;
        ASSERT_TRUE(UnixToDosDateTime(utc, dos)) << c.what;
        EXPECT_EQ(dos, c.expected) << std::hex << c.what;
    }
}

TEST_F(BerlinTime, UnixToDosRefusesYearsOutside1980To2107) {
    DosDateTime dos = 0;
    // The stamp's year field starts at 1980, so any local time in 1979 is refused.
    EXPECT_FALSE(UnixToDosDateTime(Utc(1979, 12, 31, 22, 59, 58), dos));  // 23:59:58 local
    // 23:59:59 on the last day would round into 2108.
    EXPECT_FALSE(UnixToDosDateTime(Utc(2107, 12, 31, 22, 59, 59), dos));
    // Midnight UTC on 2108-01-01 is already 01:00 local, past the top year 1980+127.
    EXPECT_FALSE(UnixToDosDateTime(Utc(2108, 1, 1, 0, 0, 0), dos));
}

TEST_F(BerlinTime, DosStampsUseTheOffsetInForceAtThatDate) {
    int64_t t = 0;
    // 0x522F6000 reads as 2021-01-15 12:00:00 local. The date half 0x522F gives year 0x29 = 41,
    // month 1 and day 15; the time half 0x6000 gives hour 12.
    ASSERT_TRUE(DosDateTimeToUnix(0x522F6000u, t));
    EXPECT_EQ(t, Utc(2021, 1, 15, 11, 0, 0));  // winter: UTC+1
    ASSERT_TRUE(DosDateTimeToUnix(0x52EF6000u, t));
    EXPECT_EQ(t, Utc(2021, 7, 15, 10, 0, 0));  // summer: UTC+2
    // Both sides of the spring change.
    ASSERT_TRUE(DosDateTimeToUnix(0x527C0F7Du, t));
    EXPECT_EQ(t, Utc(2021, 3, 28, 0, 59, 58));
    ASSERT_TRUE(DosDateTimeToUnix(0x527C1800u, t));
    EXPECT_EQ(t, Utc(2021, 3, 28, 1, 0, 0));
}

TEST_F(BerlinTime, LocalTimesInsideADaylightSavingChangeResolve) {
    // 02:30 on 2021-03-28 does not exist in Berlin; it must still convert,
    // to an instant of that night, and convert back to a valid stamp.
    int64_t t = 0;
    // 0x527C13C0 is 02:30 local. Read with the winter offset it is 01:30 UTC, and with the summer
    // offset 00:30 UTC; these are the two ends allowed here.
    ASSERT_TRUE(DosDateTimeToUnix(0x527C13C0u, t));
    EXPECT_GE(t, Utc(2021, 3, 28, 0, 30, 0));
    EXPECT_LE(t, Utc(2021, 3, 28, 1, 30, 0));
    DosDateTime back = 0;
    ASSERT_TRUE(UnixToDosDateTime(t, back));
    EXPECT_TRUE(back == 0x527C0BC0u || back == 0x527C1BC0u) << std::hex << back;

    // 02:30 on 2021-10-31 happens twice; either instant is acceptable.
    ASSERT_TRUE(DosDateTimeToUnix(0x535F13C0u, t));
    EXPECT_TRUE(t == Utc(2021, 10, 31, 0, 30, 0) || t == Utc(2021, 10, 31, 1, 30, 0)) << t;
    ASSERT_TRUE(UnixToDosDateTime(t, back));
    // Both instants read back as 02:30 local, so the stamp comes back unchanged whichever one was
    // chosen.
    EXPECT_EQ(back, 0x535F13C0u);
}

TEST_F(BerlinTime, DosStampsAgreeWithTheSystemsLocalTimeAllYearRound) {
    // Every 7 hours 13 minutes over two years: most stamps lie far from a
    // change of offset, some within a day of one.
    for (int64_t u = Utc(2020, 1, 1, 0, 0, 0); u < Utc(2022, 1, 1, 0, 0, 0); u += 7 * 3600 + 13 * 60) {
        time_t tt = static_cast<time_t>(u);
        struct tm lt {};
        ASSERT_NE(localtime_r(&tt, &lt), nullptr);
        lt.tm_sec &= ~1;
        // Packed here to compare with the system; the literal stamps above pin the layout.
        const DosDateTime dos = (uint32_t(lt.tm_year - 80) << 25) | (uint32_t(lt.tm_mon + 1) << 21) |
                                (uint32_t(lt.tm_mday) << 16) | (uint32_t(lt.tm_hour) << 11) |
                                (uint32_t(lt.tm_min) << 5) | uint32_t(lt.tm_sec / 2);
        lt.tm_isdst = -1;
        const int64_t expected = mktime(&lt);
        int64_t t = 0;
        ASSERT_TRUE(DosDateTimeToUnix(dos, t)) << std::hex << dos;
        EXPECT_EQ(t, expected) << std::hex << dos;
    }
}

// No tzset follows any change to TZ, so each expectation holds only if the conversion reads the
// variable anew. 12:00 local is 12:00 UTC under UTC0, 03:00 under JST-9 (POSIX signs are reversed,
// so this is UTC+9) and 17:00 under EST5.
TEST(DosTime, AChangedTimeZoneVariableIsHonouredWithoutTzset) {
    qor::testutil::EnvGuard tz{"TZ"};
    int64_t t = 0;
    tz.set("UTC0");
    ASSERT_TRUE(DosDateTimeToUnix(0x52EF6000u, t));
    EXPECT_EQ(t, Utc(2021, 7, 15, 12, 0, 0));
    tz.set("JST-9");
    ASSERT_TRUE(DosDateTimeToUnix(0x52EF6000u, t));
    EXPECT_EQ(t, Utc(2021, 7, 15, 3, 0, 0));
    tz.set("EST5");
    ASSERT_TRUE(DosDateTimeToUnix(0x52EF6000u, t));
    EXPECT_EQ(t, Utc(2021, 7, 15, 17, 0, 0));
    tz.set(nullptr);
    tzset();
}

TEST(DosTime, StampsWithFieldsOutOfRangeAreRefused) {
    // Each case breaks one field of an otherwise valid 2021 stamp. For example, time 0xC000 is
    // hour 24 (24<<11), 0x0780 is minute 60 (60<<5), and 0x001E is 30 two-second units, that is,
    // second 60.
    const struct { const char* what; uint16_t date, time; } cases[] = {
        {"month 0", 0x5201, 0},
        {"month 13", 0x53A1, 0},
        {"day 0", 0x5220, 0},
        {"30 February", 0x525E, 0},
        {"29 February 2021", 0x525D, 0},
        {"31 April", 0x529F, 0},
        {"hour 24", 0x5221, 0xC000},
        {"minute 60", 0x5221, 0x0780},
        {"second 60", 0x5221, 0x001E},
    };
    for (const auto& c : cases) {
        FileTime ft = 0;
        int64_t t = 0;
        EXPECT_FALSE(DosDateTimeToFileTime(c.date, c.time, ft)) << c.what;
        EXPECT_FALSE(DosDateTimeToUnix((static_cast<uint32_t>(c.date) << 16) | c.time, t)) << c.what;
    }
    FileTime ft = 0;
    // 0x585D has the same month and day as the refused 0x525D, but in 2024, a leap year.
    EXPECT_TRUE(DosDateTimeToFileTime(0x585D, 0, ft)) << "29 February 2024 exists";
}

TEST(DosTime, FileTimeAndDosStampRoundTripWithRounding) {
    // The stamp is built from the SystemTime's fields as given. 1999-12-31 23:59:59 rounds up to
    // 2000-01-01 00:00:00, while 2107-12-31 23:59:58.999 keeps second 58 because milliseconds do
    // not round. One second later, 23:59:59 in 2107 would round into 2108 and is refused, as is
    // any time in 1979.
    const struct { SystemTime st; DosDateTime expected; int year, second; bool ok; } cases[] = {
        {{1980, 1, 2, 1, 0, 0, 0, 0}, 0x00210000u, 1980, 0, true},
        {{2021, 6, 2, 15, 12, 0, 1, 0}, 0x52CF6001u, 2021, 2, true},
        {{1999, 12, 5, 31, 23, 59, 59, 0}, 0x28210000u, 2000, 0, true},
        {{2107, 12, 1, 31, 23, 59, 58, 999}, 0xFF9FBF7Du, 2107, 58, true},
        {{2107, 12, 1, 31, 23, 59, 59, 0}, 0, 0, 0, false},
        {{1979, 12, 1, 31, 23, 59, 58, 0}, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        FileTime ft = 0;
        ASSERT_TRUE(SystemTimeToFileTime(c.st, ft));
        uint16_t date = 0, time = 0;
        ASSERT_EQ(FileTimeToDosDateTime(ft, date, time), c.ok) << c.st.year << "-" << c.st.month;
        if (!c.ok) continue;
        EXPECT_EQ(date, c.expected >> 16);
        EXPECT_EQ(time, c.expected & 0xFFFF);
        FileTime back = 0;
        ASSERT_TRUE(DosDateTimeToFileTime(date, time, back));
        SystemTime st{};
        ASSERT_TRUE(FileTimeToSystemTime(back, st));
        EXPECT_EQ(st.year, c.year);
        EXPECT_EQ(st.second, c.second);
        EXPECT_EQ(st.milliseconds, 0);
    }
}

TEST(DosTime, SystemTimeFieldsAndBounds) {
    SystemTime st{};
    ASSERT_TRUE(FileTimeToSystemTime(0, st));
    EXPECT_EQ(st.year, 1601);
    EXPECT_EQ(st.month, 1);
    EXPECT_EQ(st.day, 1);
    // FileTime 0 is the start of 1601. A dayOfWeek of 1 for that Monday means Sunday counts as 0,
    // which the 2 for the Tuesday below bears out.
    EXPECT_EQ(st.dayOfWeek, 1);  // a Monday

    FileTime ft = 0;
    ASSERT_TRUE(SystemTimeToFileTime(SystemTime{2000, 2, 0, 29, 13, 14, 15, 678}, ft));
    ASSERT_TRUE(FileTimeToSystemTime(ft, st));
    EXPECT_EQ(st.dayOfWeek, 2);  // a Tuesday
    EXPECT_EQ(st.hour, 13);
    EXPECT_EQ(st.minute, 14);
    EXPECT_EQ(st.second, 15);
    EXPECT_EQ(st.milliseconds, 678);
    EXPECT_EQ(FileTimeToUnix(ft), Utc(2000, 2, 29, 13, 14, 15));

    EXPECT_FALSE(SystemTimeToFileTime(SystemTime{2001, 2, 0, 29, 0, 0, 0, 0}, ft));
    EXPECT_FALSE(SystemTimeToFileTime(SystemTime{1600, 12, 0, 31, 0, 0, 0, 0}, ft));
    EXPECT_FALSE(FileTimeToSystemTime(0x8000000000000000ULL, st));
}

TEST(DosTime, UnixAndFileTimeConversionFloorsBefore1970) {
    EXPECT_EQ(UnixToFileTime(0), kFileTimeUnixEpoch);
    // The second argument is nanoseconds, and FileTime counts 100 ns ticks. So 1 s + 999999999 ns
    // is 19999999.99 ticks, truncated to 19999999.
    EXPECT_EQ(UnixToFileTime(1, 999999999), kFileTimeUnixEpoch + 19999999);
    // One tick before 1970 floors to -1, not 0, while anything under one second after 1970 gives
    // 0.
    EXPECT_EQ(FileTimeToUnix(kFileTimeUnixEpoch - 1), -1);
    EXPECT_EQ(FileTimeToUnix(kFileTimeUnixEpoch + 9999999), 0);
    EXPECT_EQ(FileTimeToUnix(UnixToFileTime(-86400)), -86400);
}

TEST_F(BerlinTime, LocalFileTimeUsesTheOffsetOfThatInstant) {
    const FileTime winter = UnixToFileTime(Utc(2021, 1, 15, 11, 0, 0), 500);
    const FileTime summer = UnixToFileTime(Utc(2021, 7, 15, 10, 0, 0), 500);
    FileTime local = 0, back = 0;
    ASSERT_TRUE(FileTimeToLocalFileTime(winter, local));
    EXPECT_EQ(local - winter, 3600ULL * 10000000);
    ASSERT_TRUE(LocalFileTimeToFileTime(local, back));
    EXPECT_EQ(back, winter);
    ASSERT_TRUE(FileTimeToLocalFileTime(summer, local));
    EXPECT_EQ(local - summer, 7200ULL * 10000000);
    ASSERT_TRUE(LocalFileTimeToFileTime(local, back));
    EXPECT_EQ(back, summer);
}

}  // namespace

// Stored stamps brought into range field by field, under each format's rules.
TEST(DosFields, ClampedUnderTheRulesGiven) {
    using qor::platform::ClampDosFields;
    using qor::platform::DosFieldRules;
    // Packs fields in the same layout as DosStampsAgreeWithTheSystemsLocalTimeAllYearRound;
    // seconds2 counts two-second units, so 29 means 58 seconds.
    const auto stamp = [](int year, int month, int day, int hour, int minute, int seconds2) {
        return static_cast<qor::platform::DosDateTime>((year - 1980) << 25 | month << 21 | day << 16 | hour << 11 |
                                                       minute << 5 | seconds2);
    };
    // The first rule member decides whether the day is cut to the length of its month; the second
    // is the highest year kept. So 2107 stays under withinMonth and becomes 2099 under until2099.
    const DosFieldRules withinMonth{true, 2107}, until2099{false, 2099};
    const struct { const char* what; DosFieldRules rules; uint32_t in, out; bool changed; } cases[] = {
        {"in range", withinMonth, stamp(2001, 2, 28, 23, 59, 29), stamp(2001, 2, 28, 23, 59, 29), false},
        {"month 0 and day 0", withinMonth, stamp(1990, 0, 0, 1, 2, 3), stamp(1990, 1, 1, 1, 2, 3), true},
        {"month 15", until2099, stamp(1990, 15, 9, 1, 2, 3), stamp(1990, 12, 9, 1, 2, 3), true},
        {"hour, minute, seconds", until2099, stamp(1990, 5, 9, 31, 63, 31), stamp(1990, 5, 9, 23, 59, 29), true},
        {"February 31 within the month", withinMonth, stamp(2001, 2, 31, 0, 0, 0), stamp(2001, 2, 28, 0, 0, 0), true},
        {"February 31 in a leap year", withinMonth, stamp(2004, 2, 31, 0, 0, 0), stamp(2004, 2, 29, 0, 0, 0), true},
        {"February 31 kept", until2099, stamp(2001, 2, 31, 0, 0, 0), stamp(2001, 2, 31, 0, 0, 0), false},
        {"2107 kept", withinMonth, stamp(2107, 1, 1, 0, 0, 0), stamp(2107, 1, 1, 0, 0, 0), false},
        {"2107 to 2099", until2099, stamp(2107, 1, 1, 0, 0, 0), stamp(2099, 1, 1, 0, 0, 0), true},
    };
    for (const auto& c : cases) {
        uint32_t dos = c.in;
        // ClampDosFields rewrites the stamp in place and returns whether any field changed.
        // Out-of-range values go to the nearest limit: month 15 to 12, minute 63 to 59, day 0 to
        // 1.
        EXPECT_EQ(ClampDosFields(dos, c.rules), c.changed) << c.what;
        EXPECT_EQ(dos, c.out) << c.what;
    }
}
