/*
 * Converts between calendar fields, FILETIME ticks and MS-DOS stamps by plain arithmetic: dates
 * become day counts since 1970 via the platform's civil-day functions, shifted by the 1601 epoch
 * offset and multiplied out to 100 ns ticks, and back. The DOS conversions check or clamp the
 * value against the stamp's range before packing or after unpacking, and ClampOutputTime applies
 * the narrower range output files must lie in.
 */
#include "services/time_convert.h"

#include <cstdio>

namespace kelt {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDays1601To1970 = 134774;

const CivilTime kDosLow{1980, 1, 1, 0, 0, 0};
const CivilTime kDosHigh{2038, 1, 19, 3, 14, 7};
const CivilTime kOutputLow{1980, 1, 1, 0, 0, 0};
const CivilTime kOutputHigh{2099, 12, 31, 23, 59, 58};

// Days since 1970-01-01 of a date whose fields are at least 1; months past
// 12 (a stamp holds up to 15) count on into the next year.
int64_t DaysOf(int year, int month, int day) {
    // Example: month 14 of 2000 becomes month 2 of 2001; months are at least 1, so the division
    // never goes negative.
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    return qor::platform::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

}  // namespace

FileTime CivilToFileTime(const CivilTime& t) {
    int64_t days = DaysOf(t.year, t.month, t.day) + kDays1601To1970;
    // Fields are added without range checks, so an hour of 24 simply lands on the next day.
    int64_t secs = days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
    return static_cast<FileTime>(secs) * kFileTimeTicksPerSecond;
}

CivilTime FileTimeToCivil(FileTime ft) {
    // Sub-second ticks are dropped by the division.
    int64_t secs = static_cast<int64_t>(ft / kFileTimeTicksPerSecond);
    int64_t days = secs / kSecondsPerDay - kDays1601To1970;
    int64_t rem = secs % kSecondsPerDay;
    int64_t y;
    unsigned m, d;
    qor::platform::CivilFromDays(days, y, m, d);
    CivilTime t;
    t.year = static_cast<int>(y);
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

bool FileTimeToDos(FileTime local, bool clamp, DosDateTime& out) {
    const FileTime low = CivilToFileTime(kDosLow);
    // The upper bound takes every tick of the last second, so 03:14:07.9 still converts.
    const FileTime high = CivilToFileTime(kDosHigh) + (kFileTimeTicksPerSecond - 1);
    if (local < low || local > high) {
        if (!clamp) return false;
        local = local < low ? low : high;
    }
    CivilTime t = FileTimeToCivil(local);
    // Example: 12:00:03 becomes 12:00:05, which PackDos halves to 2, read back as 12:00:04;
    // 23:59:59 carries to 00:00:01 of the next day, stored as second 0.
    if (t.second & 1) {
        // Round up: two seconds more, then the count of two-second units.
        t.second += 2;
        if (t.second >= 60) {
            t.second -= 60;
            if (++t.minute == 60) {
                t.minute = 0;
                if (++t.hour == 24) {
                    t.hour = 0;
                    if (++t.day > qor::platform::DaysInMonth(t.year, t.month)) {
                        t.day = 1;
                        if (++t.month > 12) {
                            t.month = 1;
                            ++t.year;
                        }
                    }
                }
            }
        }
    }
    out = PackDos(t);
    return true;
}

bool DosToFileTime(DosDateTime dos, bool clamp, FileTime& local) {
    // A day past the month's length becomes its last day; every year of
    // the stamp stands.
    static constexpr qor::platform::DosFieldRules kMemberStampRules{true, 2107};
    // ClampDosFields returns true when a field needed correcting; without clamp that stamp fails,
    // with clamp the corrected fields are converted.
    if (qor::platform::ClampDosFields(dos, kMemberStampRules) && !clamp) return false;
    local = CivilToFileTime(UnpackDos(dos));
    return true;
}

uint32_t DosToUnixSeconds(DosDateTime dos) {
    CivilTime t = UnpackDos(dos);
    // Month and day 0 are taken as 1 so DaysOf's precondition holds.
    int64_t days = DaysOf(t.year, t.month == 0 ? 1 : t.month, t.day == 0 ? 1 : t.day);
    int64_t secs = days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
    return static_cast<uint32_t>(secs);
}

bool ClampOutputTime(FileTime& local, bool clamp) {
    const FileTime low = CivilToFileTime(kOutputLow);
    const FileTime high = CivilToFileTime(kOutputHigh);
    // Both bounds are inclusive.
    if (local >= low && local <= high) return true;
    if (!clamp) return false;
    local = local < low ? low : high;
    return true;
}

std::string FormatCivil(FileTime ft) {
    CivilTime t = FileTimeToCivil(ft);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", static_cast<unsigned>(t.year),
                  static_cast<unsigned>(t.month), static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour),
                  static_cast<unsigned>(t.minute), static_cast<unsigned>(t.second));
    return buf;
}

}  // namespace kelt
