#pragma once
// MS-DOS date and time words, FILETIME values and time_t, as local time
// (TZ honoured).
#include <cstdint>
#include <ctime>

namespace qor::platform {

// 100-nanosecond intervals since 1601-01-01 UTC.
using FileTime = uint64_t;
constexpr FileTime kFileTimeUnixEpoch = 116444736000000000ULL;

// Packed MS-DOS stamp: date in the high 16 bits, time in the low 16 bits
// (seconds / 2 in bits 0-4, minutes 5-10, hours 11-15; day 16-20,
// month 21-24, year - 1980 25-31).
using DosDateTime = uint32_t;

// A date and time to the second, as an MS-DOS stamp holds it.
struct CivilTime {
    int year = 1601, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The proleptic Gregorian calendar.
bool IsLeapYear(int64_t year);
int DaysInMonth(int64_t year, int month);  // month 1..12
// Days since 1970-01-01 of a date, and the date of such a day count.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);

// The fields of a stamp into the packed form (second halved, fields taken
// as they are: the caller checks them), and back as they stand (second =
// 2 x the stored count, nothing checked).
DosDateTime PackDos(const CivilTime& t);
CivilTime UnpackDos(DosDateTime dos);

// How far the fields of a stored stamp may go before they are brought back
// into range; each format names its own rules.
struct DosFieldRules {
    bool dayWithinMonth;  // a day past the month's length becomes its last day
    int latestYear;       // a later year becomes this one
};
// Brings each field of `dos` into range under `rules`: month 0 becomes 1 and
// above 12 becomes 12, day 0 becomes 1, hour above 23 becomes 23, minute
// above 59 becomes 59, a two-second count above 29 becomes 29. Returns
// whether any field changed.
bool ClampDosFields(DosDateTime& dos, const DosFieldRules& rules);

struct SystemTime {            // broken-down time, as SYSTEMTIME
    int year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

FileTime UnixToFileTime(int64_t seconds, uint32_t nanoseconds = 0);
int64_t FileTimeToUnix(FileTime ft);  // whole seconds, floor

// Local MS-DOS stamp -> UTC seconds. Returns false for a stamp whose fields
// are out of range (month 0 or 13, day 0, hour 24 ...). A local time that
// falls into a daylight-saving gap resolves as mktime does with tm_isdst=-1.
bool DosDateTimeToUnix(DosDateTime dos, int64_t& out);
// UTC seconds -> local MS-DOS stamp; odd seconds round up to the next even
// second. Returns false when the local year is outside 1980..2107.
bool UnixToDosDateTime(int64_t seconds, DosDateTime& out);

bool FileTimeToLocalFileTime(FileTime utc, FileTime& local);
bool LocalFileTimeToFileTime(FileTime local, FileTime& utc);
bool FileTimeToSystemTime(FileTime ft, SystemTime& st);
bool SystemTimeToFileTime(const SystemTime& st, FileTime& ft);
bool FileTimeToDosDateTime(FileTime local, uint16_t& date, uint16_t& time);
bool DosDateTimeToFileTime(uint16_t date, uint16_t time, FileTime& local);

// Milliseconds since an arbitrary start (GetTickCount), monotonic.
uint32_t GetTickCount();
void Sleep(uint32_t milliseconds);

}  // namespace qor::platform
