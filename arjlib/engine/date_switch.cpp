/*
 * Turns the date text of a switch into a UTC file time. It reads an optional 'l' with a two-digit
 * century, then up to six two-digit fields. These fill defaults of year 00, month 1, day 1 and
 * midnight. Bad fields are clamped, each one reported through the sink, and the local result is
 * converted to UTC.
 */
#include "engine/date_switch.h"

#include <cctype>
#include <ctime>

#include "frame/errors.h"
#include "qor/platform/dostime.h"

namespace kelt {

uint64_t ParseDateSwitch(std::string_view text, const TextSink& out, const std::string& lineEnd) {
    using namespace qor::platform;
    static const char* const kFields[] = {"year", "month", "day", "hour", "minute", "second", "extra"};
    const std::string full(text);
    auto report = [&](int field) {
        if (!out) return;
        std::string line = std::string(ErrorText(ERROR_TIME_STAMP)) + " (" + kFields[field] + ") : '" +
                           full + "'" + lineEnd;
        out(line);
    };
    int values[6] = {0, 1, 1, 0, 0, 0};
    size_t i = 0;
    bool fourDigitYear = false;
    if (i < text.size() && (text[i] == 'l' || text[i] == 'L')) {
        fourDigitYear = true;
        ++i;
    }
    auto isDigit = [&](size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
    int century = -1;
    // Without two digits after 'l', the prefix is dropped and the year follows the two-digit rule.
    if (fourDigitYear) {
        if (isDigit(i) && isDigit(i + 1)) {
            century = (text[i] - '0') * 10 + (text[i + 1] - '0');
            i += 2;
        } else {
            fourDigitYear = false;
        }
    }
    int parsed = 0;
    bool any = false;
    // A lone digit reports its field and stops; a seventh pair is reported as "extra" and ignored.
    for (int field = 0; field < 7; ++field) {
        if (i >= text.size() || text[i] == ' ') break;
        if (!isDigit(i)) break;
        if (!isDigit(i + 1)) {
            report(field);
            break;
        }
        int v = (text[i] - '0') * 10 + (text[i + 1] - '0');
        i += 2;
        if (field == 6) {
            report(6);
            break;
        }
        any = true;
        values[field] = v;
        parsed = field + 1;
    }
    SystemTime st{};
    // Also reached when the text starts with a non-digit, or holds only "l" and a century, as in
    // "l20".
    if (!any) {
        // No digits: the current moment.
        FileTime now = UnixToFileTime(std::time(nullptr));
        return now;
    }
    // Without a century, 00-79 mean 2000-2079 and 80-99 mean 1980-1999, so "991231" is 31 December
    // 1999.
    int year = values[0];
    if (fourDigitYear) year += century * 100;
    else year += year < 80 ? 2000 : 1900;
    // Years out of range stand for the last or the first moment there is.
    auto utcOfLocal = [](const SystemTime& local) {
        FileTime lt = 0, ut = 0;
        SystemTimeToFileTime(local, lt);
        LocalFileTimeToFileTime(lt, ut);
        return ut;
    };
    if (year >= 2400) return utcOfLocal(SystemTime{2399, 12, 0, 31, 23, 59, 59, 0});
    if (year <= 1600) return utcOfLocal(SystemTime{1601, 1, 0, 1, 0, 0, 0, 0});
    int month = values[1], day = values[2], hour = values[3], minute = values[4], second = values[5];
    // Month and day are checked only when given; "990231" keeps month 2 and clamps day 31 to 28.
    if (parsed > 1 && (month < 1 || month > 12)) {
        month = month < 1 ? 1 : 12;
        report(1);
    }
    if (parsed > 2) {
        int len = qor::platform::DaysInMonth(year, month);
        if (day < 1 || day > len) {
            day = day < 1 ? 1 : len;
            report(2);
        }
    }
    auto atMost = [&](int& value, int max, int field) {
        if (value <= max) return;
        value = max;
        report(field);
    };
    atMost(hour, 23, 3);
    atMost(minute, 59, 4);
    atMost(second, 59, 5);
    st.year = year;
    st.month = month;
    st.day = day;
    st.hour = hour;
    st.minute = minute;
    st.second = second;
    FileTime local = 0, utc = 0;
    // A failed conversion gives 0, and a failed UTC shift returns the local time unchanged.
    if (!SystemTimeToFileTime(st, local)) return 0;
    if (!LocalFileTimeToFileTime(local, utc)) return local;
    return utc;
}

}  // namespace kelt
