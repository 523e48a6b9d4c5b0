/*
 * Runs archiver command lines and serves handle-based browsing, both built on ArchiveReader.
 * RunArchiverCommand parses the line, opens the archive, and visits each member in archive order.
 * Members matching a pattern are extracted, tested or listed, and messages plus the first error
 * code are collected. ArchiveHandle keeps a path, a pattern and one reader: FindFirst reopens the
 * reader at the archive's start, and FindNext continues from there. The member found last feeds
 * the getters and FillMemberRecord, which writes the caller's record field by field in
 * little-endian order.
 */
#include "common_archiver/archiver_library.h"

#include <cstring>

#include "Kelt32J.h"
#include "common_archiver/command_line.h"
#include "qor/platform/byte_order.h"
#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"
#include "reader/member_output.h"
#include "reader/wildcard.h"

namespace qor::outside {
namespace {

// Returns true on the first matching pattern and false for an empty list.
bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name) {
    for (const auto& p : patterns)
        if (MatchesPattern(p, name)) return true;
    return false;
}

// Fields are written through byte pointers, so the record needs no alignment and its layout does
// not depend on host byte order.
uint8_t* Field(void* record, size_t offset) { return static_cast<uint8_t*>(record) + offset; }

}  // namespace

int RunArchiverCommand(const std::string& line, char* output, uint32_t size) {
    std::string text;
    // Every return path copies the collected text into the caller's buffer, so early failures
    // still deliver their message.
    const auto finish = [&](int code) {
        CopyText(text, output, size);
        return code;
    };
    const auto command = ParseArchiverCommand(line);
    if (!command) return finish(KELT_ERROR_COMMAND_NAME);
    // Checking for the file before opening it tells a missing archive apart from a file that is
    // not an archive.
    if (!platform::FileExists(command->archive)) {
        text = command->archive + ": cannot open the archive\r\n";
        return finish(KELT_ERROR_ARC_FILE_OPEN);
    }
    ArchiveReader reader;
    if (!reader.Open(command->archive)) {
        text = command->archive + ": not an archive\r\n";
        return finish(KELT_ERROR_NOT_ARC_FILE);
    }
    int result = 0;
    int matched = 0;
    EntryInfo info;
    while (reader.Next(info)) {
        if (!MatchesAny(command->patterns, info.name)) continue;
        ++matched;
        bool ok = true;
        switch (command->operation) {
        case Operation::Extract: ok = ExtractEntry(reader, info, command->destination, command->layout); break;
        case Operation::Test: ok = TestEntry(reader, info); break;
        case Operation::List: text += info.name + "\r\n"; break;
        }
        // The first failure fixes the result code. Later failures only add lines, and listing
        // never fails.
        if (!ok) {
            text += info.name + ": not extracted intact\r\n";
            if (result == 0) result = KELT_ERROR_BROKEN_DATA;
        }
    }
    // A damaged header ends the loop early. Members read before it have already been handled, and
    // the damage is reported afterwards.
    if (reader.failed()) {
        text += command->archive + ": damaged archive\r\n";
        if (result == 0) result = KELT_ERROR_HEADER_BROKEN;
    }
    // The no-match code is used only when nothing else went wrong.
    if (matched == 0 && result == 0) {
        text += "no member matches\r\n";
        result = KELT_ERROR_NOT_FIND_FILE;
    }
    return finish(result);
}

bool ArchiveHandle::Open(const std::string& path) {
    path_ = path;
    return reader_.Open(path);
}

int ArchiveHandle::FindFirst(const std::string& pattern, void* record) {
    // An empty pattern is treated as "*.*". Reopening the reader makes each FindFirst start from
    // the first member.
    pattern_ = pattern.empty() ? "*.*" : pattern;
    if (!reader_.Open(path_)) return KELT_ERROR_NOT_ARC_FILE;
    return FindMatching(record);
}

int ArchiveHandle::FindNext(void* record) {
    if (!reader_.isOpen()) return KELT_ERROR_NOT_SEARCH_MODE;
    return FindMatching(record);
}

int ArchiveHandle::FindMatching(void* record) {
    // Cleared first, so after the end or an error the getters report no member.
    haveMember_ = false;
    while (reader_.Next(member_)) {
        if (!MatchesPattern(pattern_, member_.name)) continue;
        haveMember_ = true;
        if (record) FillMemberRecord(member_, record);
        return 0;
    }
    return reader_.failed() ? KELT_ERROR_HEADER_BROKEN : -1;
}

uint32_t ArchiveHandle::Attributes() const {
    if (!haveMember_) return platform::INVALID_FILE_ATTRIBUTES;
    switch (member_.kind) {
    case EntryKind::Folder: return platform::FILE_ATTRIBUTE_DIRECTORY;
    case EntryKind::Other: return 0x400;  // a reparse point in Windows' terms
    case EntryKind::File: break;
    }
    uint32_t attributes = platform::FILE_ATTRIBUTE_ARCHIVE;
    // Mode 0 means the permissions are unknown, which is not the same as read-only. Mode 0444 has
    // no write bit and adds read-only, while 0644 stays archive only.
    if (member_.mode != 0 && (member_.mode & 0222) == 0) attributes |= platform::FILE_ATTRIBUTE_READONLY;
    return attributes;
}

int ArchiveHandle::fileCount() {
    // A separate reader counts the members, so the handle's search position does not move. A
    // damaged archive gives -1 rather than a partial count.
    ArchiveReader counter;
    if (!counter.Open(path_)) return -1;
    int count = 0;
    EntryInfo info;
    while (counter.Next(info)) ++count;
    return counter.failed() ? -1 : count;
}

void FillMemberRecord(const EntryInfo& member, void* record) {
    // Zeroing the whole record first leaves unset fields at 0 and ends the name with a NUL.
    std::memset(record, 0, sizeof(KeltMemberRecord));
    const uint32_t size = uint32_t(std::min<uint64_t>(member.size, 0xFFFFFFFFu));
    platform::PutLE32(Field(record, offsetof(KeltMemberRecord, dwOriginalSize)), size);
    platform::DosDateTime stamp = 0;
    // A time of 0 means none is known. In that case, or when conversion fails, the date and time
    // stay 0. The date is the high half of the DOS stamp and the time the low half.
    if (member.modified != 0 && platform::UnixToDosDateTime(member.modified, stamp)) {
        platform::PutLE16(Field(record, offsetof(KeltMemberRecord, wDate)), uint16_t(stamp >> 16));
        platform::PutLE16(Field(record, offsetof(KeltMemberRecord, wTime)), uint16_t(stamp));
    }
    // Long names are cut short so the last byte of the field stays NUL.
    const size_t n = std::min(member.name.size(), sizeof(KeltMemberRecord::szFileName) - 1);
    std::memcpy(Field(record, offsetof(KeltMemberRecord, szFileName)), member.name.data(), n);
}

}  // namespace qor::outside
