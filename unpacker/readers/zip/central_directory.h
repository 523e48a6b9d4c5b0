#pragma once
// Reading the central directory's file headers.
#include <functional>
#include <vector>

#include "zip/archive_parts.h"
#include "zip/stored_names.h"
#include "zip/zip_entry.h"

namespace qor::zip {

// Reads `count` file headers from the reader's position, appending one
// entry each; `perEntry` runs after each. False when a header cannot be
// read (short read or wrong signature).
bool ReadCentralDirectory(ArchiveParts& source, uint64_t count, OemConvert mode,
                          std::vector<TZipHeaderInfo>& entries, const std::function<void()>& perEntry);

}  // namespace qor::zip
