#pragma once
// The platform's little-endian field helpers, under the library's names.
#include "qor/platform/byte_order.h"

namespace kelt {
using qor::platform::GetLE16;
using qor::platform::GetLE32;
using qor::platform::GetLE64;
using qor::platform::PutLE16;
using qor::platform::PutLE32;
using qor::platform::PutLE64;
}  // namespace kelt
