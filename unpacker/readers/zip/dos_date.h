#pragma once
// MS-DOS date and time stamps of entries, sanitised before use.
#include <cstdint>

#include "qor/platform/dostime.h"

namespace qor::zip {

// Clamps each field of a packed stamp (date high, time low) into range:
// hour 23, minute 59, seconds 59 (29 two-second units), year 2099, month
// 1..12, day at least 1. Fields already in range are kept.
uint32_t SanitizeDosDateTime(uint32_t dos);

}  // namespace qor::zip
