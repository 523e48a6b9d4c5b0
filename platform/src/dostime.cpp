// Time conversions. MS-DOS stamps are local times; the local offset is the
// one in force at the instant converted (TZ honoured), so a summer stamp
// converts with the summer offset even in winter.
#include "qor/platform/dostime.h"

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qor::platform {
namespace {

// FileTime counts 100-nanosecond ticks, ten million per second.
constexpr int64_t kTicksPerSecond = 10000000;

// Rounds the quotient toward minus infinity, so instants before the epoch map to the earlier
// second or day. FloorDiv(-7, 2) is -4, where plain division gives -3.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Offset of local time from UTC, in seconds, at the UTC instant `t`.
bool LocalOffsetAt(int64_t t, int64_t& offset) {
    time_t tt = static_cast<time_t>(t);
    struct tm tmv {};
    if (localtime_r(&tt, &tmv) == nullptr) return false;
    // tm_gmtoff is in seconds east of UTC, for the zone rule in force at t.
    offset = tmv.tm_gmtoff;
    return true;
}

// mktime looks at the time-zone settings again on every call (a file
// look-up each time); localtime_r only when told to. A change of TZ is
// picked up here, once.
void RefreshZoneIfChanged() {
    thread_local std::string seen;
    thread_local bool known = false;
    const char* tz = std::getenv("TZ");
    const bool set = tz != nullptr;
    // seen holds "=" plus TZ when TZ is set and is empty when TZ is unset, so an unset TZ and a
    // set but empty one are told apart. tzset runs only when this state differs from the last call
    // on the same thread.
    if (known && set == !seen.empty() && (!set || seen.compare(1, std::string::npos, tz) == 0)) return;
    seen = set ? std::string("=") + tz : std::string();
    known = true;
    tzset();
}

// Local broken-down time -> UTC seconds; a time in a daylight-saving gap or
// overlap is resolved by mktime with tm_isdst = -1. Fields are valid.
bool LocalToUtc(int64_t year, int month, int day, int hour, int minute, int second, int64_t& out) {
    // Away from any change of the local offset (none within a day on either
    // side) the local time has exactly one UTC instant, found from the
    // offsets alone.
    RefreshZoneIfChanged();
    // Reads the local fields as if they were UTC seconds; subtracting the offset then gives the
    // real instant.
    const int64_t local = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                          hour * 3600 + minute * 60 + second;
    int64_t guess = 0, at = 0, before = 0, after = 0;
    // The offset must agree at the guess and a day before and after it; any difference means an
    // offset change nearby, and mktime decides. Example: local 12:00 in a zone at +3600 throughout
    // gives 11:00 UTC.
    if (LocalOffsetAt(local, guess) && LocalOffsetAt(local - guess, at) && at == guess &&
        LocalOffsetAt(local - guess - 86400, before) && LocalOffsetAt(local - guess + 86400, after) &&
        before == guess && after == guess) {
        out = local - guess;
        return true;
    }
    struct tm tmv {};
    tmv.tm_year = static_cast<int>(year - 1900);
    tmv.tm_mon = month - 1;
    tmv.tm_mday = day;
    tmv.tm_hour = hour;
    tmv.tm_min = minute;
    tmv.tm_sec = second;
    tmv.tm_isdst = -1;
    // mktime returns -1 both on failure and for the second before the epoch; clearing errno first
    // tells the two apart.
    errno = 0;
    time_t t = mktime(&tmv);
    if (t == static_cast<time_t>(-1) && errno != 0) return false;
    out = t;
    return true;
}

bool CheckedDosFields(uint16_t date, uint16_t time, CivilTime& t) {
    // The seven-bit year field keeps years within 1980..2107. Seconds double from 0..31 to 0..62,
    // so 60 and 62 fail here, as do month 0, months 13..15 and any day past the month's end.
    t = UnpackDos((static_cast<uint32_t>(date) << 16) | time);
    return t.second <= 58 && t.minute <= 59 && t.hour <= 23 && t.month >= 1 && t.month <= 12 &&
           t.day >= 1 && t.day <= DaysInMonth(t.year, t.month);
}

// Packs a local time whose year lies in the stamp's range 1980..2107.
bool PackInRange(int64_t year, int month, int day, int hour, int minute, int second, uint16_t& date,
                 uint16_t& time) {
    // The year must fit the seven-bit field counted from 1980.
    if (year < 1980 || year > 2107) return false;
    DosDateTime dos = PackDos(CivilTime{static_cast<int>(year), month, day, hour, minute, second});
    date = static_cast<uint16_t>(dos >> 16);
    time = static_cast<uint16_t>(dos);
    return true;
}

}  // namespace

// 1900 is not a leap year, since centuries are excluded unless divisible by 400; 2000 is.
bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1..12, because it indexes the table directly.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so February and its leap day come last in each counted year; each
    // 400-year era has 146097 days.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 puts day zero at the Unix epoch. DaysFromCivil(1970, 1, 1) gives era 4 and doe
    // 135080, and 4*146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Inverse of DaysFromCivil. Day 0 gives doe 135080, yoe 369, doy 306 and mp 10, hence day 1,
    // month 1, and year 1969 + 1 = 1970.
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

DosDateTime PackDos(const CivilTime& t) {
    // Nothing is range-checked here; callers keep the fields valid. Seconds are halved and lose
    // their low bit: 10:30:47 packs to (10<<11)|(30<<5)|23 = 21463, the same as 10:30:46.
    const uint32_t date = static_cast<uint32_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
    const uint32_t time = static_cast<uint32_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
    return (date << 16) | (time & 0xFFFF);
}

bool ClampDosFields(DosDateTime& dos, const DosFieldRules& rules) {
    CivilTime t = UnpackDos(dos);
    const CivilTime before = t;
    // Each field moves to its nearest legal value, so second 62 becomes 58 and hour 31 becomes 23.
    // The day is capped at the month's length only under dayWithinMonth; otherwise day 31 in month
    // 4 stays 31.
    t.month = t.month < 1 ? 1 : t.month > 12 ? 12 : t.month;
    if (t.day < 1) t.day = 1;
    if (rules.dayWithinMonth && t.day > DaysInMonth(t.year, t.month)) t.day = DaysInMonth(t.year, t.month);
    if (t.hour > 23) t.hour = 23;
    if (t.minute > 59) t.minute = 59;
    if (t.second > 58) t.second = 58;
    if (t.year > rules.latestYear) t.year = rules.latestYear;
    const bool changed = t.month != before.month || t.day != before.day || t.hour != before.hour ||
                         t.minute != before.minute || t.second != before.second || t.year != before.year;
    // The stamp is repacked only when a field changed, and the return value tells the caller
    // whether it did.
    if (changed) dos = PackDos(t);
    return changed;
}

CivilTime UnpackDos(DosDateTime dos) {
    CivilTime t;
    t.year = static_cast<int>((dos >> 25) & 0x7F) + 1980;
    t.month = static_cast<int>((dos >> 21) & 0x0F);
    t.day = static_cast<int>((dos >> 16) & 0x1F);
    t.hour = static_cast<int>((dos >> 11) & 0x1F);
    t.minute = static_cast<int>((dos >> 5) & 0x3F);
    // The field holds half the seconds, so only even seconds come back.
    t.second = static_cast<int>(dos & 0x1F) * 2;
    return t;
}

FileTime UnixToFileTime(int64_t seconds, uint32_t nanoseconds) {
    // Nanoseconds below a tick are cut off: 999 ns adds 9 ticks.
    return static_cast<FileTime>(seconds * kTicksPerSecond + nanoseconds / 100 +
                                 static_cast<int64_t>(kFileTimeUnixEpoch));
}

int64_t FileTimeToUnix(FileTime ft) {
    // Floors, so a time 0.5 s before the epoch gives -1, not 0.
    return FloorDiv(static_cast<int64_t>(ft) - static_cast<int64_t>(kFileTimeUnixEpoch),
                    kTicksPerSecond);
}

bool DosDateTimeToUnix(DosDateTime dos, int64_t& out) {
    CivilTime t;
    if (!CheckedDosFields(static_cast<uint16_t>(dos >> 16), static_cast<uint16_t>(dos), t)) return false;
    return LocalToUtc(t.year, t.month, t.day, t.hour, t.minute, t.second, out);
}

bool UnixToDosDateTime(int64_t seconds, DosDateTime& out) {
    time_t tt = static_cast<time_t>(seconds);
    struct tm tmv {};
    if (localtime_r(&tt, &tmv) == nullptr) return false;
    if (tmv.tm_sec % 2 != 0) {
        // Two-second resolution: round up, letting the carry run through
        // minutes, hours, days and years (and any offset change on the way).
        tt += 1;
        if (localtime_r(&tt, &tmv) == nullptr) return false;
    }
    uint16_t date, time;
    // tm_sec can reach 60 on a leap second and is held at 58 here; years outside 1980..2107 make
    // the call fail.
    if (!PackInRange(tmv.tm_year + 1900LL, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min,
                     tmv.tm_sec > 58 ? 58 : tmv.tm_sec, date, time))
        return false;
    out = (static_cast<uint32_t>(date) << 16) | time;
    return true;
}

bool FileTimeToLocalFileTime(FileTime utc, FileTime& local) {
    // Values with the top bit set do not fit int64_t and are refused.
    if (utc >= 0x8000000000000000ULL) return false;
    int64_t offset;
    if (!LocalOffsetAt(FileTimeToUnix(utc), offset)) return false;
    int64_t v = static_cast<int64_t>(utc) + offset * kTicksPerSecond;
    // A negative offset near tick zero could go below zero, which a FileTime cannot hold.
    if (v < 0) return false;
    local = static_cast<FileTime>(v);
    return true;
}

bool LocalFileTimeToFileTime(FileTime local, FileTime& utc) {
    SystemTime st;
    // Splits the local value as if it were UTC, which yields the local wall-clock fields.
    if (!FileTimeToSystemTime(local, st)) return false;
    int64_t t;
    if (!LocalToUtc(st.year, st.month, st.day, st.hour, st.minute, st.second, t)) return false;
    // LocalToUtc works in whole seconds, so the ticks below one second are carried over unchanged.
    const int64_t fraction = static_cast<int64_t>(local % kTicksPerSecond);
    int64_t v = t * kTicksPerSecond + static_cast<int64_t>(kFileTimeUnixEpoch) + fraction;
    if (v < 0) return false;
    utc = static_cast<FileTime>(v);
    return true;
}

bool FileTimeToSystemTime(FileTime ft, SystemTime& st) {
    if (ft >= 0x8000000000000000ULL) return false;
    const int64_t ticks = static_cast<int64_t>(ft) - static_cast<int64_t>(kFileTimeUnixEpoch);
    const int64_t secs = FloorDiv(ticks, kTicksPerSecond);
    const int64_t frac = ticks - secs * kTicksPerSecond;
    const int64_t days = FloorDiv(secs, 86400);
    const int64_t sod = secs - days * 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    st.year = static_cast<int>(y);
    st.month = static_cast<int>(m);
    st.day = static_cast<int>(d);
    // days can be negative, so 7 is added before the final modulo. With Sunday as 0, day 0 gives 4
    // and day -1 gives 3.
    st.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    st.hour = static_cast<int>(sod / 3600);
    st.minute = static_cast<int>(sod / 60 % 60);
    st.second = static_cast<int>(sod % 60);
    st.milliseconds = static_cast<int>(frac / 10000);
    return true;
}

bool SystemTimeToFileTime(const SystemTime& st, FileTime& ft) {
    if (st.year < 1601 || st.year > 30827 || st.month < 1 || st.month > 12 || st.day < 1 ||
        st.day > DaysInMonth(st.year, st.month) || st.hour < 0 || st.hour > 23 ||
        st.minute < 0 || st.minute > 59 || st.second < 0 || st.second > 59 ||
        st.milliseconds < 0 || st.milliseconds > 999)
        return false;
    const int64_t days = DaysFromCivil(st.year, static_cast<unsigned>(st.month),
                                       static_cast<unsigned>(st.day));
    const int64_t secs = days * 86400 + st.hour * 3600 + st.minute * 60 + st.second;
    ft = static_cast<FileTime>(secs * kTicksPerSecond + st.milliseconds * 10000LL +
                               static_cast<int64_t>(kFileTimeUnixEpoch));
    return true;
}

bool FileTimeToDosDateTime(FileTime local, uint16_t& date, uint16_t& time) {
    SystemTime st;
    if (!FileTimeToSystemTime(local, st)) return false;
    // Rounding up goes through whole Unix seconds and drops the sub-second ticks. No zone step is
    // applied, since the value is already local.
    if (st.second % 2 != 0) {
        // Two-second resolution: an odd second rounds up, carrying into
        // minutes, hours, days, months and years.
        if (!FileTimeToSystemTime(UnixToFileTime(FileTimeToUnix(local) + 1), st)) return false;
    }
    return PackInRange(st.year, st.month, st.day, st.hour, st.minute, st.second, date, time);
}

bool DosDateTimeToFileTime(uint16_t date, uint16_t time, FileTime& local) {
    CivilTime t;
    if (!CheckedDosFields(date, time, t)) return false;
    // dayOfWeek and milliseconds are 0, and the result is a local FileTime, not UTC.
    SystemTime st{t.year, t.month, 0, t.day, t.hour, t.minute, t.second, 0};
    return SystemTimeToFileTime(st, local);
}

uint32_t GetTickCount() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds since an arbitrary start, cut to 32 bits, so the count wraps after 2^32 ms,
    // about 49.7 days. Differences taken in uint32_t still come out right across one wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

void Sleep(uint32_t milliseconds) {
    struct timespec ts {};
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // nanosleep writes the time still to sleep back into ts, so after a signal the wait resumes
    // for only the remainder; any other error ends the sleep.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace qor::platform
