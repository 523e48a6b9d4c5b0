#pragma once
// The ZIP64 extended information extra field (header id 1).
#include <cstddef>
#include <cstdint>

#include "zip/zip_entry.h"

namespace qor::zip {

// Replaces the entry's values that hold the 32-bit (sizes, offset) or
// 16-bit (disk number) marker with the field's 64-bit values, in the order
// uncompressed size, compressed size, local header offset, disk number.
// `local` reads a local header's field, which has only the two sizes.
void ApplyZip64Extra(const uint8_t* extra, size_t length, TZipHeaderInfo& entry, bool local);

}  // namespace qor::zip
