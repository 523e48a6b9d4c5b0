#include "zip/stored_names.h"

#include <algorithm>

#include "qor/platform/codepage.h"
#include "zip/zip_records.h"

namespace qor::zip {

std::string StoredNameToEngine(std::string stored, uint16_t versionMadeBy, uint16_t flags, OemConvert mode) {
    std::replace(stored.begin(), stored.end(), '/', '\\');
    if ((versionMadeBy >> 8) != records::kHostMsDos || (flags & records::kFlagUtf8Names)) return stored;
    // For host 0 the flexible test always asks for the conversion.
    const bool convert = mode == OemConvert::oemAlways ||
                         (mode == OemConvert::oemFlexible && (versionMadeBy & 0x0B00) != 0x0B00);
    if (!convert) return stored;
    // A name that does not convert stays as stored.
    return platform::OemToUtf8(stored).value_or(stored);
}

}  // namespace qor::zip
