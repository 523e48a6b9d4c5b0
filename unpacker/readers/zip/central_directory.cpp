/*
 * Reads `count` central directory file headers one after another from the reader's current
 * position, turning each into a TZipHeaderInfo appended to `entries`. Each header's fixed part is
 * decoded little-endian, then its name, extra field and comment are read in the order they lie on
 * disk. ZIP64 extra data can then replace the 32-bit values, and the stored name is converted and
 * split into the entry. Any short read or wrong signature stops the loop with false, leaving the
 * entries read so far in `entries`.
 */
#include "zip/central_directory.h"

#include <string>

#include "qor/platform/byte_order.h"
#include "zip/zip64_extra.h"
#include "zip/zip_records.h"

namespace qor::zip {

bool ReadCentralDirectory(ArchiveParts& source, uint64_t count, OemConvert mode,
                          std::vector<TZipHeaderInfo>& entries, const std::function<void()>& perEntry) {
    using platform::GetLE16;
    using platform::GetLE32;
    namespace c = records::central;
    for (uint64_t i = 0; i < count; ++i) {
        TZipHeaderInfo e;
        // Taken before the header is read, so it is the position of this header's signature.
        e.headerOffset = source.Offset();
        uint8_t h[c::kSize];
        // A wrong signature means the directory is not where it was said to be, so reading stops
        // rather than skipping ahead.
        if (source.Read(h, sizeof h) != sizeof h || GetLE32(h) != c::kSignature) return false;
        e.versionMadeBy = GetLE16(h + c::kVersionMadeBy);
        e.versionNeeded = GetLE16(h + c::kVersionNeeded);
        e.flags = GetLE16(h + c::kFlags);
        e.method = GetLE16(h + c::kMethod);
        e.dosTime = GetLE16(h + c::kDosTime);
        e.dosDate = GetLE16(h + c::kDosDate);
        e.crc32 = GetLE32(h + c::kCrc);
        // These 32-bit sizes and the offset may be ZIP64 markers; ApplyZip64Extra below can
        // replace them from the extra field.
        e.compressedSize = GetLE32(h + c::kCompressedSize);
        e.uncompressedSize = GetLE32(h + c::kUncompressedSize);
        e.nameLength = GetLE16(h + c::kNameLength);
        e.extraLength = GetLE16(h + c::kExtraLength);
        e.commentLength = GetLE16(h + c::kCommentLength);
        e.diskNumberStart = GetLE16(h + c::kDiskStart);
        e.internalAttributes = GetLE16(h + c::kInternalAttributes);
        e.externalAttributes = GetLE32(h + c::kExternalAttributes);
        e.localHeaderOffset = GetLE32(h + c::kLocalOffset);
        std::string name(e.nameLength, '\0');
        std::string extra(e.extraLength, '\0');
        std::string comment(e.commentLength, '\0');
        // The three variable parts follow the fixed header in this order; a zero length reads
        // nothing and matches.
        if (source.Read(name.data(), name.size()) != name.size() ||
            source.Read(extra.data(), extra.size()) != extra.size() ||
            source.Read(comment.data(), comment.size()) != comment.size())
            return false;
        ApplyZip64Extra(reinterpret_cast<const uint8_t*>(extra.data()), extra.size(), e, false);
        // The name is converted using the maker's version, the flags and the OEM mode before it is
        // split into path and file name.
        SplitStoredName(StoredNameToEngine(std::move(name), e.versionMadeBy, e.flags, mode), e);
        e.comment = std::move(comment);
        entries.push_back(std::move(e));
        // Runs only after the entry is in `entries`, so the callback sees it counted.
        if (perEntry) perEntry();
    }
    return true;
}

}  // namespace qor::zip
