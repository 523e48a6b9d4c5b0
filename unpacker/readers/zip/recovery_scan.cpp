/*
 * Rebuilds the entry list by walking local headers. FindFirst scans the archive's last part in
 * chunks for the first plausible header. Each header is then read in turn, and its fields, zip64
 * extra and name go into an entry. The next header is looked for right after the entry's data. The
 * walk stops at the first failed read or non-header, and the end record is rebuilt from the count,
 * with the stop position as the directory offset.
 */
#include "zip/recovery_scan.h"

#include <string>

#include "qor/platform/byte_order.h"
#include "zip/zip64_extra.h"
#include "zip/zip_records.h"

namespace qor::zip {
namespace {

using platform::GetLE16;
using platform::GetLE32;
namespace l = records::local;

// Besides the signature, the upper byte of the version-needed field must be below 10.
bool LooksLikeLocalHeader(const uint8_t* p) { return GetLE32(p) == l::kSignature && p[l::kVersionNeeded + 1] < 10; }

// The first local header at or after `from`; false when there is none.
bool FindFirst(ArchiveParts& archive, uint64_t from, uint64_t& found) {
    const uint64_t size = archive.LastPartSize();
    constexpr size_t kChunk = 64 * 1024;
    std::string buffer;
    for (uint64_t at = from; at + 6 <= size;) {
        const uint64_t left = size - at;
        const size_t want = static_cast<size_t>(left < kChunk ? left : kChunk);
        buffer.resize(want);
        // A failed read ends the search as if no header were found.
        if (!archive.ReadAt(0, at, buffer.data(), want)) return false;
        const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
        for (size_t i = 0; i + 6 <= want; ++i)
            if (LooksLikeLocalHeader(p + i)) {
                found = at + i;
                return true;
            }
        // Going back 5 bytes lets the next chunk check the starts the inner loop left out. For
        // example, after 65536 bytes read at 0, starts 0..65530 are checked and the next chunk
        // begins at 65531.
        at += want - 5;  // a signature may straddle two chunks
    }
    return false;
}

}  // namespace

bool RecoverFromLocalHeaders(ArchiveParts& archive, uint64_t start, OemConvert mode,
                             std::vector<TZipHeaderInfo>& entries, TEndCentral& end) {
    entries.clear();
    uint64_t at = 0;
    if (!FindFirst(archive, start, at)) return false;
    for (;;) {
        uint8_t h[l::kSize];
        // The walk ends at a failed read or at the first position that does not hold a local
        // header.
        if (!archive.ReadAt(0, at, h, sizeof h) || !LooksLikeLocalHeader(h)) break;
        TZipHeaderInfo e;
        e.versionNeeded = GetLE16(h + l::kVersionNeeded);
        e.flags = GetLE16(h + l::kFlags);
        e.method = GetLE16(h + l::kMethod);
        e.dosTime = GetLE16(h + l::kDosTime);
        e.dosDate = GetLE16(h + l::kDosDate);
        e.crc32 = GetLE32(h + l::kCrc);
        e.compressedSize = GetLE32(h + l::kCompressedSize);
        e.uncompressedSize = GetLE32(h + l::kUncompressedSize);
        e.nameLength = GetLE16(h + l::kNameLength);
        e.extraLength = GetLE16(h + l::kExtraLength);
        e.localHeaderOffset = at;
        e.headerOffset = at;
        std::string name(e.nameLength, '\0');
        std::string extra(e.extraLength, '\0');
        if (!archive.ReadAt(0, at + l::kSize, name.data(), name.size()) ||
            !archive.ReadAt(0, at + l::kSize + name.size(), extra.data(), extra.size()))
            break;
        ApplyZip64Extra(reinterpret_cast<const uint8_t*>(extra.data()), extra.size(), e, true);
        // A local header says nothing of its host: it counts as MS-DOS.
        SplitStoredName(StoredNameToEngine(std::move(name), 0, e.flags, mode), e);
        // The data follows the header, name and extra field, so `next` uses the sizes as they are
        // after ApplyZip64Extra.
        uint64_t next = at + l::kSize + e.nameLength + e.extraLength + e.compressedSize;
        if (e.flags & records::kFlagDataDescriptor) next += records::kDataDescriptorSize;
        entries.push_back(std::move(e));
        // A size that carries the scan back (a 64-bit wrap) ends it.
        if (next <= at) break;
        at = next;
    }
    if (entries.empty()) return false;
    end = TEndCentral{};
    end.entriesThisDisk = end.entriesTotal = entries.size();
    // The offset where the walk stopped is taken as the directory start.
    end.directoryOffset = at;
    return true;
}

}  // namespace qor::zip
