#pragma once
// Time stamps of the library: MS-DOS date and time (local), FILETIME
// (100 ns units since 1601-01-01) and seconds since 1970. The conversions
// here are pure arithmetic on the values given; converting between local and
// universal time is the caller's step (time_services.h).
#include <cstdint>
#include <string>

#include "qor/platform/dostime.h"

namespace kelt {

using qor::platform::CivilTime;
using qor::platform::DosDateTime;
using qor::platform::FileTime;
using qor::platform::PackDos;    // second is halved
using qor::platform::UnpackDos;  // second = 2 x the stored count

constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;

FileTime CivilToFileTime(const CivilTime& t);
CivilTime FileTimeToCivil(FileTime ft);

// FILETIME (taken as local time) to an MS-DOS stamp. The value must lie in
// 1980-01-01 00:00:00 .. 2038-01-19 03:14:07; outside, it is clamped to the
// bound when `clamp` is set, else the conversion fails. An odd second is
// rounded up to the next even one, carrying into minutes, hours and days.
bool FileTimeToDos(FileTime local, bool clamp, DosDateTime& out);

// MS-DOS stamp to FILETIME (local time). Fields out of range are corrected
// (month 0 -> 1, above 12 -> 12, day 0 -> 1, past the month -> last day,
// hour -> 23, minute -> 59, two-second count -> 29); a corrected value is
// used only when `clamp` is set, otherwise the conversion fails.
bool DosToFileTime(DosDateTime dos, bool clamp, FileTime& local);

// The stamp's fields as they stand (no time-zone shift), seconds since 1970.
uint32_t DosToUnixSeconds(DosDateTime dos);

// The range an output file's times must lie in (local time):
// 1980-01-01 00:00:00 .. 2099-12-31 23:59:58. Returns false when `local`
// is outside and `clamp` is off; with `clamp` on the value is moved inside.
bool ClampOutputTime(FileTime& local, bool clamp);

// "%04u-%02u-%02u %02u:%02u:%02u" of a FILETIME, taken as it stands.
std::string FormatCivil(FileTime ft);

}  // namespace kelt
