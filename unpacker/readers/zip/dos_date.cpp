#include "zip/dos_date.h"

namespace qor::zip {

uint32_t SanitizeDosDateTime(uint32_t dos) {
    uint32_t seconds2 = dos & 0x1F;
    uint32_t minute = (dos >> 5) & 0x3F;
    uint32_t hour = (dos >> 11) & 0x1F;
    uint32_t day = (dos >> 16) & 0x1F;
    uint32_t month = (dos >> 21) & 0x0F;
    uint32_t year = (dos >> 25) & 0x7F;  // years since 1980
    if (hour > 23) hour = 23;
    if (minute > 59) minute = 59;
    if (seconds2 > 29) seconds2 = 29;
    if (year > 2099 - 1980) year = 2099 - 1980;
    if (month > 12) month = 12;
    if (month < 1) month = 1;
    if (day < 1) day = 1;
    return seconds2 | (minute << 5) | (hour << 11) | (day << 16) | (month << 21) | (year << 25);
}

}  // namespace qor::zip
