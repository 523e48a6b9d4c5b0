#pragma once
// Rebuilding the directory of a single-file archive from its local headers
// when the central directory cannot be read.
#include <vector>

#include "zip/archive_parts.h"
#include "zip/stored_names.h"
#include "zip/zip_entry.h"

namespace qor::zip {

// Scans from `start` byte by byte for a local header signature followed by
// a version-needed field whose upper byte is below 10, then reads local
// headers one after the other, each becoming an entry, stepping over each
// entry's data (and a 16-byte data descriptor when flag bit 3 is set).
// Rebuilds `end` from what was found. False when nothing was found.
bool RecoverFromLocalHeaders(ArchiveParts& archive, uint64_t start, OemConvert mode,
                             std::vector<TZipHeaderInfo>& entries, TEndCentral& end);

}  // namespace qor::zip
