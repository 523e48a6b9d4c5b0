/*
 * Runs the member search of an open handle; FindFirstMember and FindNextMember both go through
 * Search. Search reopens or repositions the walk at the handle's resume position and registers the
 * find patterns on the first call. It then replays the handle's options and reads headers until
 * one matches. A match adds to the totals, copies the member into the handle's current record and
 * moves the resume position past its data, so the next call starts at the following header.
 */
#include <cstring>

#include "api/archive_open.h"
#include "engine/arj_header.h"
#include "engine/command_line.h"
#include "frame/call_frame.h"
#include "frame/member_text.h"
#include "services/settings.h"
#include "services/time_convert.h"

namespace kelt {
namespace {

bool AlwaysOpen() { return CurrentSettings().AlwaysOpen == 1; }

// Windows attribute bits of a member: the stored access mode for members
// of DOS-like hosts; for the others the access mode is a mode word of their
// own system, so only what can be told from it is reported.
uint32_t WindowsAttributes(const CurrentMember& m) {
    // Members of DOS-like hosts keep their low 16 bits as stored. For other hosts the result
    // starts at 0x20, and fileType 3 adds 0x10. A Unix mode without the owner-write bit 0x80 adds
    // read-only 0x01, so octal 0444 gives 0x21 and octal 0644 gives 0x20.
    if (m.dosLike) return m.accessMode & 0xFFFF;
    uint32_t a = 0x20;
    if (m.fileType == 3) a |= 0x10;
    if (m.hostOs == HOST_UNIX && !(m.accessMode & 0x80)) a |= 0x01;
    return a;
}

uint32_t HeaderStamp(const FormatReader& r, size_t offset, uint32_t fallback) {
    const CurrentMember& m = r.member();
    // The stamp is read only when the first header is longer than 34 bytes and holds four bytes at
    // offset. A zero stamp also gives the fallback, which is the write stamp.
    if (m.firstHeaderSize <= 34 || r.HeaderSize() < offset + 4) return fallback;
    uint32_t v = GetLE32(r.HeaderBytes() + offset);
    return v != 0 ? v : fallback;
}

void FillCurrent(ArchiveHandle& h, const FormatReader& r) {
    const CurrentMember& m = r.member();
    MemberFields f;
    // The record takes the low 32 bits of each size; the full 64-bit sizes are kept in the handle
    // below.
    f.originalSize = static_cast<uint32_t>(m.originalSize);
    f.compressedSize = static_cast<uint32_t>(m.compressedSize);
    f.crc = m.crc;
    f.osType = MapOsType(m.hostOs, m.archiverVersion);
    f.ratio = RatioField(m.compressedSize, m.originalSize);
    f.date = static_cast<uint16_t>(m.dosTime >> 16);
    f.time = static_cast<uint16_t>(m.dosTime & 0xFFFF);
    f.name = m.name;
    HandleMember& c = h.current;
    c.attributes = WindowsAttributes(m);
    f.attributes = static_cast<uint16_t>(c.attributes);
    f.backup = (m.flags & MEMBER_FLAG_BACKUP) != 0;
    f.fileType = static_cast<uint8_t>(m.fileType);
    f.pathFlag = m.fileSpecPos > 0;  // as the listing marks a stored path
    f.method = static_cast<uint8_t>(m.method);
    f.garbled = (m.flags & MEMBER_FLAG_GARBLED) != 0;
    f.continuesNext = (m.flags & MEMBER_FLAG_VOLUME) != 0;
    f.continuedPrev = (m.flags & MEMBER_FLAG_EXTFILE) != 0;
    EncodeMemberRecord(f, c.record);

    c.writeSeconds = DosToUnixSeconds(m.dosTime);
    c.accessSeconds = DosToUnixSeconds(HeaderStamp(r, arjhdr::AccessTime, m.dosTime));
    c.createSeconds = DosToUnixSeconds(HeaderStamp(r, arjhdr::CreateTime, m.dosTime));
    c.writeTime = m.writeTime;
    c.accessTime = m.accessTime;
    c.createTime = m.createTime;
    c.originalSize = m.originalSize;
    c.compressedSize = m.compressedSize;
}

// Reads member headers from the current position until one matches a find
// pattern: 0 with that member current, -1 at the end of the archive.
int SearchOn(ArchiveHandle& h) {
    FormatReader& r = h.walk->reader();
    MatchMode mode{Options().FullPathMatch != 0, Options().PathMatchMode};
    for (;;) {
        // At the end the phase becomes Ended, so FindNext then fails with ERROR_NOT_SEARCH_MODE.
        if (!r.read_header(false)) {
            h.readPosition = h.walk->Position();
            h.phase = SearchPhase::Ended;
            return -1;
        }
        h.readPosition = h.walk->Position();
        const CurrentMember& m = r.member();
        if (MatchList(m.name, h.findList, mode) == nullptr) {
            r.skip();
            continue;
        }
        // The 32-bit sums wrap; the ratio is taken from the 64-bit ones.
        h.totalOriginal += static_cast<uint32_t>(m.originalSize);
        h.totalCompressed += static_cast<uint32_t>(m.compressedSize);
        h.totalOriginal64 += m.originalSize;
        h.totalCompressed64 += m.compressedSize;
        h.returnedCount++;
        FillCurrent(h, r);
        h.ratio = RatioField(h.totalCompressed64, h.totalOriginal64);
        // The member's data is passed over when the search goes on, so a
        // member whose data is cut short is still reported.
        h.resumePosition = h.readPosition;
        // A header ending at 1000 with 500 compressed bytes gives 1500. When headers come from the
        // index file, the position stays at 1000.
        if (!r.HeadersFromIndex()) h.resumePosition += static_cast<int64_t>(m.compressedSize);
        h.phase = SearchPhase::Member;
        return 0;
    }
}

void RegisterFindPatterns(ArchiveHandle& h, const char* patterns) {
    h.findList.entries.clear();
    h.findList.unmatched = 0;
    std::vector<std::string> words = SplitText(patterns ? patterns : "");
    // Text with no words searches for "*.*".
    if (words.empty()) words.push_back("*.*");
    for (const std::string& w : words) regfpat(h.findList, w);
}

int Search(void* handle, bool first, const char* patterns, KeltMemberRecord* record, bool wide) {
    LibraryState& s = State();
    if (RefuseWhileInCall()) return ERROR_ALREADY_RUNNING;
    ArchiveHandle* h = OpenHandle();
    if (handle == nullptr || h == nullptr || handle != h || !s.ArchiveOpen) {
        s.SetError(ERROR_HARC_ISNOT_OPENED, SYSERR_INVALID_PARAMETER);
        return ERROR_HARC_ISNOT_OPENED;
    }
    // FindNext needs a current member. After -1 or a fatal error the phase is Ended, and only
    // FindFirst can start the search again.
    if (!first && h->phase != SearchPhase::Member) {
        s.SetError(ERROR_NOT_SEARCH_MODE, SYSERR_INVALID_PARAMETER);
        return ERROR_NOT_SEARCH_MODE;
    }
    CallFrame frame(wide);
    if (int rc = frame.enter(h->owner)) return rc;
    int rc = frame.run([&] {
        bool clamp = Options().ClampTime != 0;
        if (!h->walk->IsOpen())
            h->walk->Resume(h->archivePath, h->fromIndex, clamp, h->resumePosition, "OpenArchive");
        else
            h->walk->SeekHeaders(h->resumePosition, "skip");
        // The patterns are registered after the walk is positioned. The handle's options are then
        // applied again, because each call runs with options of its own.
        if (first) RegisterFindPatterns(*h, patterns);
        ApplyHandleOptions(*h);
        if (first) h->phase = SearchPhase::Started;
        return SearchOn(*h);
    });
    if (rc == 0 || rc == -1) {
        // After -1 this is still the last member found, since SearchOn leaves the current record
        // untouched at the end.
        if (record) std::memcpy(record, &h->current.record, sizeof *record);
        if (AlwaysOpen()) h->walk->KeepOpen();
        else h->walk->Close();
    } else {
        // A fatal error ends the search; the handle stays open until closed.
        h->walk->Close();
        h->phase = SearchPhase::Ended;
        if (rc >= 0x8000) s.LastError = static_cast<uint32_t>(rc);
    }
    return rc;
}

}  // namespace

int FindFirstMember(void* handle, const char* patterns, KeltMemberRecord* record, bool wide) {
    return Search(handle, true, patterns, record, wide);
}

int FindNextMember(void* handle, KeltMemberRecord* record, bool wide) {
    return Search(handle, false, nullptr, record, wide);
}

}  // namespace kelt
