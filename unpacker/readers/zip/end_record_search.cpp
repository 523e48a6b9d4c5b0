/*
 * Finds the end of central directory record in the last part and fills TEndCentral from it, then
 * lets a ZIP64 end record override its marker values. The tail of the last part is read once and
 * scanned backwards for the record's signature. The first signature found from the end is used. A
 * ZIP64 locator just before that record names the ZIP64 end record, whose wider fields replace
 * only those 16- or 32-bit fields holding the all-ones marker. A record whose disk numbers cannot
 * be right is discarded, and the output is reset.
 */
#include "zip/end_record_search.h"

#include <vector>

#include "qor/platform/byte_order.h"
#include "zip/zip_records.h"

namespace qor::zip {
namespace {

using platform::GetLE16;
using platform::GetLE32;
using platform::GetLE64;
namespace rec = records;

// The ZIP64 end record named by the locator at `locatorOffset` of the last
// part; its values replace the end record's markers.
void ApplyZip64End(ArchiveParts& archive, uint64_t locatorOffset, TEndCentral& end) {
    // The locator and the ZIP64 end record are both looked for in the last part.
    const uint32_t lastDisk = archive.LastDisk();
    uint8_t locator[rec::locator64::kSize];
    if (!archive.ReadAt(lastDisk, locatorOffset, locator, sizeof locator) ||
        GetLE32(locator) != rec::locator64::kSignature)
        return;
    // The record lies where the locator says; a copy of the directory kept
    // apart from the archive has it just before the locator instead.
    const uint64_t offsets[] = {GetLE64(locator + rec::locator64::kEndOffset),
                                locatorOffset >= rec::end64::kSize ? locatorOffset - rec::end64::kSize : 0};
    uint8_t record[rec::end64::kSize];
    // The first candidate with a valid signature wins; a failed read or wrong signature just tries
    // the next.
    for (uint64_t offset : offsets) {
        if (!archive.ReadAt(lastDisk, offset, record, sizeof record) ||
            GetLE32(record) != rec::end64::kSignature)
            continue;
        end.zip64 = true;
        end.zip64Offset = offset;
        // Only fields still holding a marker are replaced, so a real 16- or 32-bit value in the
        // end record is kept.
        if (end.thisDisk == rec::kMarker16) end.thisDisk = GetLE32(record + rec::end64::kThisDisk);
        if (end.directoryDisk == rec::kMarker16) end.directoryDisk = GetLE32(record + rec::end64::kDirectoryDisk);
        if (end.entriesThisDisk == rec::kMarker16)
            end.entriesThisDisk = GetLE64(record + rec::end64::kEntriesThisDisk);
        if (end.entriesTotal == rec::kMarker16) end.entriesTotal = GetLE64(record + rec::end64::kEntriesTotal);
        if (end.directorySize == rec::kMarker32) end.directorySize = GetLE64(record + rec::end64::kDirectorySize);
        if (end.directoryOffset == rec::kMarker32)
            end.directoryOffset = GetLE64(record + rec::end64::kDirectoryOffset);
        return;
    }
}

}  // namespace

EndSearch FindEndRecord(ArchiveParts& archive, TEndCentral& end) {
    // Reset first, so every failure path leaves no values from an earlier search.
    end = TEndCentral{};
    const uint64_t size = archive.LastPartSize();
    // A 0-byte file is told apart from a missing record, since it stands for an empty archive.
    if (size == 0) return EndSearch::EmptyFile;
    if (size < rec::end::kSize) return EndSearch::NotFound;
    // Only the tail is searched, and it is shorter when the file is small; `base` is where that
    // tail starts.
    const uint64_t span = size < rec::end::kSearchSpan ? size : rec::end::kSearchSpan;
    const uint64_t base = size - span;
    std::vector<uint8_t> tail(static_cast<size_t>(span));
    if (!archive.ReadAt(archive.LastDisk(), base, tail.data(), tail.size())) return EndSearch::NotFound;
    // The first position tried is the last one a whole record can start at. With a 100-byte tail
    // and a 22-byte record it is 78, counting down to 0.
    for (size_t at = tail.size() - rec::end::kSize + 1; at-- > 0;) {
        const uint8_t* r = tail.data() + at;
        if (GetLE32(r) != rec::end::kSignature) continue;
        end.recordOffset = base + at;
        end.thisDisk = GetLE16(r + rec::end::kThisDisk);
        end.directoryDisk = GetLE16(r + rec::end::kDirectoryDisk);
        end.entriesThisDisk = GetLE16(r + rec::end::kEntriesThisDisk);
        end.entriesTotal = GetLE16(r + rec::end::kEntriesTotal);
        end.directorySize = GetLE32(r + rec::end::kDirectorySize);
        end.directoryOffset = GetLE32(r + rec::end::kDirectoryOffset);
        end.commentLength = GetLE16(r + rec::end::kCommentLength);
        // The archive comment starts right after the fixed record.
        end.commentOffset = end.recordOffset + rec::end::kSize;
        // A locator can only precede the record when there is room for one before it.
        if (end.recordOffset >= rec::locator64::kSize)
            ApplyZip64End(archive, end.recordOffset - rec::locator64::kSize, end);
        // The directory's disk cannot come after the last disk. Numbers above 999, also from ZIP64
        // values, are refused.
        if (end.thisDisk > 999 || end.directoryDisk > 999 || end.thisDisk < end.directoryDisk) {
            end = TEndCentral{};
            return EndSearch::NotFound;
        }
        return EndSearch::Found;
    }
    return EndSearch::NotFound;
}

}  // namespace qor::zip
