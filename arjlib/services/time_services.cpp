/*
 * Connects time stamps to the system and the current command: universal times pass through the
 * platform's local-time conversions into the pure arithmetic of time_convert, and the overloads
 * without a clamp flag take it from the command's ClampTime. Failed conversions either return an
 * error code with LastSystemError set or raise a fatal error, depending on the function.
 */
#include "services/time_services.h"

#include <ctime>

#include "frame/fatal.h"
#include "frame/state.h"
#include "qor/platform/fs.h"

namespace kelt {

namespace fs = qor::platform;

bool UtcFileTimeToDos(FileTime utc, DosDateTime& out) { return UtcFileTimeToDos(utc, Options().ClampTime != 0, out); }

bool UtcFileTimeToDos(FileTime utc, bool clamp, DosDateTime& out) {
    FileTime local = 0;
    if (!fs::FileTimeToLocalFileTime(utc, local)) return false;
    return FileTimeToDos(local, clamp, out);
}

bool DosToUtcFileTime(DosDateTime dos, FileTime& utc) { return DosToUtcFileTime(dos, Options().ClampTime != 0, utc); }

bool DosToUtcFileTime(DosDateTime dos, bool clamp, FileTime& utc) {
    FileTime local = 0;
    if (!DosToFileTime(dos, clamp, local)) return false;
    return fs::LocalFileTimeToFileTime(local, utc);
}

int SetOutputFileTimes(FileContext* file, FileTime creation, FileTime access, FileTime write) {
    return SetOutputFileTimes(file, creation, access, write, Options().ClampTime != 0);
}

int SetOutputFileTimes(FileContext* file, FileTime creation, FileTime access, FileTime write, bool clamp) {
    // Defaults are filled before the loop, so a zero creation or access time is checked like the
    // write time it copies.
    if (creation == 0) creation = write;
    if (access == 0) access = write;
    // Pointers let the loop rewrite the caller's values in place; a time is converted back only
    // when clamping moved it, so an in-range time keeps its exact universal value.
    FileTime* times[] = {&creation, &access, &write};
    for (FileTime* t : times) {
        FileTime local = 0;
        if (!fs::FileTimeToLocalFileTime(*t, local)) {
            State().LastSystemError = SYSERR_INVALID_DATA;
            return ERROR_CONVERT_TIME;
        }
        FileTime moved = local;
        if (!ClampOutputTime(moved, clamp)) {
            State().LastSystemError = SYSERR_INVALID_DATA;
            return ERROR_TIME_STAMP_RANGE;
        }
        if (moved != local && !fs::LocalFileTimeToFileTime(moved, *t)) {
            State().LastSystemError = SYSERR_INVALID_DATA;
            return ERROR_CONVERT_TIME;
        }
    }
    // Reached only when all three times passed; a refusal here does not set LastSystemError in
    // this function.
    if (!FileSetTimes(file, creation, access, write)) return ERROR_SET_TIME;
    return 0;
}

int MyGetFileTimeInfo(std::string_view path, FileTimeInfo& info, bool mustExist) {
    // Reset first so an unopenable file that need not exist leaves zeros and returns 0.
    info = FileTimeInfo{};
    // A terminated copy of the name for the error reports; the view need not end in a terminator.
    std::string name(path);
    fs::File file;
    if (!file.open(path, fs::File::Read, fs::File::OpenExisting)) {
        State().LastSystemError = fs::GetLastError();
        if (!mustExist) return 0;
        Fatal(ERROR_FILE_OPEN, "MyGetFileTimeInfo", name.c_str());
    }
    auto times = file.times();
    if (!times) {
        State().LastSystemError = fs::GetLastError();
        Fatal(ERROR_GET_TIME, "MyGetFileTimeInfo", name.c_str());
    }
    auto size = file.size();
    if (!size) {
        State().LastSystemError = fs::GetLastError();
        Fatal(ERROR_GET_INFORMATION, "MyGetFileTimeInfo", name.c_str());
    }
    info.creation = times->creation;
    info.access = times->access;
    info.write = times->write;
    info.size = *size;
    file.close();
    return 1;
}

std::string get_date_str(FileTime utc) {
    FileTime local = 0;
    if (!fs::FileTimeToLocalFileTime(utc, local)) {
        State().LastSystemError = SYSERR_INVALID_DATA;
        Fatal(ERROR_CONVERT_TIME, "get_date_str");
    }
    return FormatCivil(local);
}

std::string get_locale_date_str(FileTime utc) {
    FileTime local = 0;
    if (!fs::FileTimeToLocalFileTime(utc, local)) {
        State().LastSystemError = SYSERR_INVALID_DATA;
        Fatal(ERROR_CONVERT_TIME, "get_date_str");
    }
    CivilTime c = FileTimeToCivil(local);
    // tm is filled straight from the local fields; only the year and month need shifting to tm's
    // base.
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    char date[33] = {0};
    char time[33] = {0};
    std::strftime(date, sizeof date, "%x", &tm);
    std::strftime(time, sizeof time, "%X", &tm);
    return std::string(date) + " " + time;
}

bool PassesDateFilter(FileTime utc) {
    const CommandOptions& o = Options();
    if (o.AfterDate.on && utc < o.AfterDate.time) return false;
    // AfterDate is inclusive, BeforeDate exclusive: with both set to the same time no file passes.
    if (o.BeforeDate.on && utc >= o.BeforeDate.time) return false;
    return true;
}

}  // namespace kelt
