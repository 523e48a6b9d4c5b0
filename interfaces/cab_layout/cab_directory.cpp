/*
 * Reads the cabinet records the interface needs from raw byte buffers: the fixed header, the
 * folder table that follows it and the file entries, each parser returning nullopt when a record
 * would run past the buffer it is given. The caller chains them: ParseHeader yields the flags and
 * folder count that ParseFolders relies on, and the file-entry count comes from the header too.
 * DataChecksum hashes a data block, and SharedDataEntries marks file entries whose bytes overlap
 * those of an earlier entry in the same folder.
 */
#include "cab_directory.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "qor/platform/byte_order.h"

namespace qor::cabinet {

using platform::GetLE16;
using platform::GetLE32;

// The flag is cleared first so a stale true never survives; a header with an unknown major version
// is still returned.
std::optional<HeaderInfo> ParseHeader(const uint8_t* bytes, size_t size, bool& unknownVersion) {
    unknownVersion = false;
    if (size < kHeaderSize || std::memcmp(bytes + kHeaderSignature, "MSCF", 4) != 0) return std::nullopt;
    if (bytes[kHeaderVersionMajor] != 1) unknownVersion = true;
    HeaderInfo h;
    const uint16_t flags = GetLE16(bytes + kHeaderFlags);
    h.info.cbCabinet = static_cast<int32_t>(GetLE32(bytes + kHeaderCabSize));
    h.info.cFolders = GetLE16(bytes + kHeaderFolders);
    h.info.cFiles = GetLE16(bytes + kHeaderFiles);
    h.info.setID = GetLE16(bytes + kHeaderSetId);
    h.info.iCabinet = GetLE16(bytes + kHeaderIndex);
    h.info.fReserve = (flags & kFlagReserve) != 0;
    h.info.hasprev = (flags & kFlagPrevCabinet) != 0;
    h.info.hasnext = (flags & kFlagNextCabinet) != 0;
    h.filesAt = GetLE32(bytes + kHeaderFilesAt);
    h.flags = flags;
    return h;
}

// `at` is the offset into bytes. With the reserve flag and cbCFHeader 6, the next field starts at
// 4 + 6 = 10.
std::optional<FolderTable> ParseFolders(const HeaderInfo& header, const uint8_t* bytes, size_t size) {
    FolderTable table;
    size_t at = 0;
    size_t folderReserve = 0;
    if (header.flags & kFlagReserve) {
        if (size < kReserveSizes) return std::nullopt;
        const size_t headerReserve = GetLE16(bytes);
        folderReserve = bytes[2];
        table.dataReserve = bytes[3];
        at = kReserveSizes + headerReserve;
    }
    // Each linked cabinet adds two NUL-terminated strings: the cabinet name and the disk name.
    const int names = ((header.flags & kFlagPrevCabinet) ? 2 : 0) + ((header.flags & kFlagNextCabinet) ? 2 : 0);
    for (int i = 0; i < names; ++i) {
        // The reserved area can point past the end, so this check also keeps size - at from
        // wrapping.
        if (at >= size) return std::nullopt;
        const void* end = std::memchr(bytes + at, 0, size - at);
        if (!end) return std::nullopt;
        at = static_cast<const uint8_t*>(end) - bytes + 1;
    }
    for (unsigned i = 0; i < header.info.cFolders; ++i) {
        // Testing at > size first keeps the subtraction from wrapping; each entry takes 8 bytes
        // plus the per-folder reserve.
        if (at > size || size - at < kFolderEntrySize + folderReserve) return std::nullopt;
        table.folders.push_back(FolderEntry{GetLE32(bytes + at + kFolderDataAt), GetLE16(bytes + at + kFolderBlocks),
                                            GetLE16(bytes + at + kFolderMethod)});
        at += kFolderEntrySize + folderReserve;
    }
    return table;
}

namespace {

// Whole little-endian words; the last one to three bytes as one value,
// first byte highest.
uint32_t ChecksumOf(const uint8_t* p, size_t size, uint32_t seed) {
    // Bytes 0x11 0x22 0x33 left over give a tail of 0x112233, which is XORed in like one more
    // word.
    uint32_t sum = seed;
    size_t words = size / 4;
    for (; words > 0; --words, p += 4) sum ^= GetLE32(p);
    uint32_t tail = 0;
    switch (size % 4) {
    case 3: tail |= static_cast<uint32_t>(*p++) << 16; [[fallthrough]];
    case 2: tail |= static_cast<uint32_t>(*p++) << 8; [[fallthrough]];
    case 1: tail |= *p; break;
    default: break;
    }
    return sum ^ tail;
}

}  // namespace

// The data's checksum seeds the pass over the four size bytes, so the data always comes first.
uint32_t DataChecksum(const uint8_t* data, size_t size, const uint8_t* sizeFields) {
    return ChecksumOf(sizeFields, 4, ChecksumOf(data, size, 0));
}

std::optional<std::vector<FileEntry>> ParseFileEntries(const uint8_t* bytes, size_t size, unsigned count) {
    std::vector<FileEntry> entries;
    entries.reserve(count);
    size_t at = 0;
    for (unsigned i = 0; i < count; ++i) {
        // At least one byte past the fixed part is required for the name's NUL. `at` never exceeds
        // size, so the subtraction cannot wrap.
        if (size - at < kFileEntrySize + 1) return std::nullopt;
        entries.push_back(FileEntry{GetLE32(bytes + at + kFileSize), GetLE32(bytes + at + kFileOffset),
                                    GetLE16(bytes + at + kFileFolder)});
        at += kFileEntrySize;
        // A name with no NUL within 256 bytes fails the whole parse.
        const void* end = std::memchr(bytes + at, 0, std::min(size - at, kMaxNameSize));
        if (!end) return std::nullopt;
        at = static_cast<const uint8_t*>(end) - bytes + 1;
    }
    return entries;
}

std::optional<std::vector<uint16_t>> ParseFileFolders(const uint8_t* bytes, size_t size, unsigned count) {
    const auto entries = ParseFileEntries(bytes, size, count);
    if (!entries) return std::nullopt;
    std::vector<uint16_t> folders;
    folders.reserve(entries->size());
    for (const FileEntry& e : *entries) folders.push_back(e.folder);
    return folders;
}

// Only ranges that were not flagged are stored, so every later entry is checked against accepted
// ranges alone.
std::vector<bool> SharedDataEntries(const std::vector<FileEntry>& entries, unsigned folderCount) {
    // Per folder, the ranges in use: start -> end, none overlapping.
    std::map<uint32_t, std::map<uint64_t, uint64_t>> used;
    std::vector<bool> shared(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileEntry& e = entries[i];
        if (e.size == 0) continue;
        uint32_t folder = e.folder;
        if (folder == kFolderContinuedFromPrev || folder == kFolderContinuedPrevAndNext) folder = 0;
        else if (folder == kFolderContinuedToNext) folder = folderCount ? folderCount - 1 : 0;
        auto& ranges = used[folder];
        // end is computed in 64 bits, so offset + size cannot wrap.
        const uint64_t start = e.offset, end = start + e.size;
        auto next = ranges.lower_bound(start);
        const bool hitsNext = next != ranges.end() && next->first < end;
        // With [0,10) stored, offset 5 and size 10 hit the previous range (10 > 5); offset 10 and
        // size 5 only touch it and are not shared.
        const bool hitsPrev = next != ranges.begin() && std::prev(next)->second > start;
        if (hitsNext || hitsPrev) shared[i] = true;
        else ranges.emplace(start, end);
    }
    return shared;
}

}  // namespace qor::cabinet
