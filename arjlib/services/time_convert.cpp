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

// February of the MS-DOS field check: 29 days in years divisible by 4,
// except 2100 (the only such year in the MS-DOS range that is not leap).
int DosDaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) return (year % 4 == 0 && year != 2100) ? 29 : 28;
    return days[month - 1];
}

}  // namespace

bool IsGregorianLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonthGregorian(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsGregorianLeapYear(year)) return 29;
    return days[month - 1];
}

int64_t DaysFromCivil(int year, int month, int day) {
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

FileTime CivilToFileTime(const CivilTime& t) {
    int64_t days = DaysFromCivil(t.year, t.month, t.day) + kDays1601To1970;
    int64_t secs = days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
    return static_cast<FileTime>(secs) * kFileTimeTicksPerSecond;
}

CivilTime FileTimeToCivil(FileTime ft) {
    int64_t secs = static_cast<int64_t>(ft / kFileTimeTicksPerSecond);
    int64_t days = secs / kSecondsPerDay - kDays1601To1970;
    int64_t rem = secs % kSecondsPerDay;
    // civil_from_days
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    CivilTime t;
    t.year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

DosDateTime PackDos(const CivilTime& t) {
    uint32_t date = static_cast<uint32_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
    uint32_t time = static_cast<uint32_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
    return (date << 16) | (time & 0xFFFF);
}

CivilTime UnpackDos(DosDateTime dos) {
    CivilTime t;
    t.year = static_cast<int>((dos >> 25) & 0x7F) + 1980;
    t.month = static_cast<int>((dos >> 21) & 0x0F);
    t.day = static_cast<int>((dos >> 16) & 0x1F);
    t.hour = static_cast<int>((dos >> 11) & 0x1F);
    t.minute = static_cast<int>((dos >> 5) & 0x3F);
    t.second = static_cast<int>(dos & 0x1F) * 2;
    return t;
}

bool FileTimeToDos(FileTime local, bool clamp, DosDateTime& out) {
    const FileTime low = CivilToFileTime(kDosLow);
    const FileTime high = CivilToFileTime(kDosHigh) + (kFileTimeTicksPerSecond - 1);
    if (local < low || local > high) {
        if (!clamp) return false;
        local = local < low ? low : high;
    }
    CivilTime t = FileTimeToCivil(local);
    if (t.second & 1) {
        // Round up: two seconds more, then the count of two-second units.
        t.second += 2;
        if (t.second >= 60) {
            t.second -= 60;
            if (++t.minute == 60) {
                t.minute = 0;
                if (++t.hour == 24) {
                    t.hour = 0;
                    if (++t.day > DaysInMonthGregorian(t.year, t.month)) {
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
    CivilTime t = UnpackDos(dos);
    bool changed = false;
    auto fix = [&changed](int& field, int value) {
        field = value;
        changed = true;
    };
    if (t.month == 0) fix(t.month, 1);
    else if (t.month > 12) fix(t.month, 12);
    if (t.day == 0) fix(t.day, 1);
    else if (t.day > DosDaysInMonth(t.year, t.month)) fix(t.day, DosDaysInMonth(t.year, t.month));
    if (t.hour > 23) fix(t.hour, 23);
    if (t.minute > 59) fix(t.minute, 59);
    if (t.second > 58) fix(t.second, 58);
    if (changed && !clamp) return false;
    // 2100-02-29 passes the field check but is no Gregorian date; it lands
    // on the following day, as the system conversion of the fields would.
    local = CivilToFileTime(t);
    return true;
}

uint32_t DosToUnixSeconds(DosDateTime dos) {
    CivilTime t = UnpackDos(dos);
    int64_t days = DaysFromCivil(t.year, t.month == 0 ? 1 : t.month, t.day == 0 ? 1 : t.day);
    int64_t secs = days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
    return static_cast<uint32_t>(secs);
}

bool ClampOutputTime(FileTime& local, bool clamp) {
    const FileTime low = CivilToFileTime(kOutputLow);
    const FileTime high = CivilToFileTime(kOutputHigh);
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
