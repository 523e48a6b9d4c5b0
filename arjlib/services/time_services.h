#pragma once
// Time stamps of files: conversions through local time with the command's
// ClampTime, setting the times of an output file, the times and size of an
// archive file, and the text forms of a time.
#include <cstdint>
#include <string>
#include <string_view>

#include "services/file_layer.h"
#include "services/time_convert.h"

namespace kelt {

// A universal FILETIME to a local MS-DOS stamp (for member headers, the
// archive date and listings), with the command's ClampTime. false when the
// time cannot be converted.
bool UtcFileTimeToDos(FileTime utc, DosDateTime& out);
bool UtcFileTimeToDos(FileTime utc, bool clamp, DosDateTime& out);
// A local MS-DOS stamp to a universal FILETIME, with the command's ClampTime.
bool DosToUtcFileTime(DosDateTime dos, FileTime& utc);
bool DosToUtcFileTime(DosDateTime dos, bool clamp, FileTime& utc);

// Sets the times of an output file: a creation or access time of 0 takes
// the write time; each, taken in local time, must lie in 1980-01-01
// 00:00:00 .. 2099-12-31 23:59:58 (moved inside with ClampTime, else
// 0x803F with LastSystemError 13). Returns 0, 0x803F, 0x8039 (no local time)
// or 0x803B (the system refused).
int SetOutputFileTimes(FileContext* file, FileTime creation, FileTime access, FileTime write);
int SetOutputFileTimes(FileContext* file, FileTime creation, FileTime access, FileTime write, bool clamp);

// Times and size of an archive file (MyGetFileTimeInfo). Returns 1 when
// read; 0 when the file cannot be opened and `mustExist` is off. Failures
// are fatal errors naming "MyGetFileTimeInfo": cannot open (with
// `mustExist`) 0x800D, times 0x803A, size 0x8036, close 0x803C.
struct FileTimeInfo {
    FileTime creation = 0, access = 0, write = 0;
    uint64_t size = 0;
};
int MyGetFileTimeInfo(std::string_view path, FileTimeInfo& info, bool mustExist);

// "%04u-%02u-%02u %02u:%02u:%02u" of a universal FILETIME in local time.
// A time that cannot be converted is the fatal error 0x8039 naming
// "get_date_str".
std::string get_date_str(FileTime utc);
// The user locale's short date and time, "%s %s" (each at most 32
// characters); the same failure.
std::string get_locale_date_str(FileTime utc);

// The date filters of -o / -ob: not before AfterDate (when on) and before
// BeforeDate (when on).
bool PassesDateFilter(FileTime utc);

}  // namespace kelt
