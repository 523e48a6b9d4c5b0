#pragma once
// Finding the end of central directory record (and the ZIP64 end record)
// at the end of an archive's last part.
#include "zip/archive_parts.h"
#include "zip/zip_entry.h"

namespace qor::zip {

enum class EndSearch {
    Found,
    EmptyFile,  // a 0-byte file: an archive with no entries
    NotFound,   // no record, or one whose disk numbers cannot be right
};

// Searches the last min(65,557, size) bytes of the last part backwards,
// starting 22 bytes before their end; the first signature from the end
// wins. A ZIP64 locator just before it brings in the ZIP64 end record.
EndSearch FindEndRecord(ArchiveParts& archive, TEndCentral& end);

}  // namespace qor::zip
