// Exports of the archive-handle getters: the archive's properties, the
// search totals and the current member's fields.
#include <cstring>
#include <string_view>

#include "Kelt32J.h"
#include "api/archive_handle.h"
#include "api/export.h"
#include "frame/wide.h"

namespace {

using kelt::ArchiveHandle;
using kelt::PhaseNeed;

// The code from CheckHandle is dropped. The failure stays readable through LastError, which
// CheckHandle has set.
ArchiveHandle* Check(HARC harc, PhaseNeed need) {
    int code = 0;
    return kelt::CheckHandle(harc, need, code);
}

// Keeps the low 32 bits and reads them as an int. 0x100000005 gives 5, and values from 0x80000000
// up come out negative.
int Low32(uint64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); }

// Reads the 64-bit field chosen by the member pointer. Returns 0 for a failed check or a null out,
// and 1 after the write.
BOOL Put64(HARC harc, PhaseNeed need, ULONGLONG* out, uint64_t ArchiveHandle::*field) {
    ArchiveHandle* h = Check(harc, need);
    if (!h || !out) return 0;
    *out = h->*field;
    return 1;
}

// 0x01D0000000000001 gives dwLowDateTime 1 and dwHighDateTime 0x01D00000.
void StoreFileTime(FILETIME* out, uint64_t ft) {
    out->dwLowDateTime = static_cast<DWORD>(ft);
    out->dwHighDateTime = static_cast<DWORD>(ft >> 32);
}

template <class Get>
BOOL PutTime(HARC harc, PhaseNeed need, FILETIME* out, Get get) {
    ArchiveHandle* h = Check(harc, need);
    if (!h || !out) return 0;
    StoreFileTime(out, get(*h));
    return 1;
}

// String getters: null buffer copies nothing, size 0 writes nothing.
int CopyNarrow(HARC harc, PhaseNeed need, std::string_view (*get)(const ArchiveHandle&), char* buffer, int size) {
    ArchiveHandle* h = Check(harc, need);
    if (!h) return static_cast<int>(kelt::State().LastError);
    if (buffer == nullptr || size <= 0) return 0;
    kelt::CopyAnsi(get(*h), buffer, static_cast<size_t>(size));
    return 0;
}

int CopyWide(HARC harc, PhaseNeed need, std::string_view (*get)(const ArchiveHandle&), char16_t* buffer, int size) {
    ArchiveHandle* h = Check(harc, need);
    if (!h) return static_cast<int>(kelt::State().LastError);
    if (buffer == nullptr || size <= 0) return 0;
    std::u16string text = kelt::RecordTextToWide(get(*h));
    // At most size - 1 characters are copied and a NUL always ends them. Size 1 gives an empty
    // string, and size 4 with "abcdef" gives "abc".
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n * sizeof(char16_t));
    buffer[n] = u'\0';
    return 0;
}

std::string_view ArcPath(const ArchiveHandle& h) { return h.archivePath; }
std::string_view MemberName(const ArchiveHandle& h) {
    const char* n = h.current.record.szFileName;
    // strnlen keeps the view inside the fixed field even when the field holds no NUL.
    return {n, strnlen(n, sizeof h.current.record.szFileName)};
}
std::string_view ModeText(const ArchiveHandle& h) {
    const char* m = h.current.record.szMode;
    return {m, strnlen(m, sizeof h.current.record.szMode)};
}

int GetMethodNarrow(HARC harc, char* buffer, int size) {
    ArchiveHandle* h = Check(harc, PhaseNeed::Member);
    if (!h) return static_cast<int>(kelt::State().LastError);
    if (buffer == nullptr || size <= 0) return 0;
    // The method digit and a NUL; a one-byte buffer gets only the NUL.
    if (size >= 2) {
        buffer[0] = h->current.record.szMode[3];
        buffer[1] = '\0';
    } else {
        buffer[0] = '\0';
    }
    return 0;
}

template <class T, class Get>
T Value(HARC harc, PhaseNeed need, T error, Get get) {
    ArchiveHandle* h = Check(harc, need);
    return h ? get(*h) : error;
}

}  // namespace

// ---- Archive ------------------------------------------------------------

KELT_EXPORT int KeltGetArcFileName(HARC harc, char* lpBuffer, int nSize) {
    return CopyNarrow(harc, PhaseNeed::Any, ArcPath, lpBuffer, nSize);
}
KELT_EXPORT int KeltGetArcFileNameA(HARC harc, char* lpBuffer, int nSize) {
    return CopyNarrow(harc, PhaseNeed::Any, ArcPath, lpBuffer, nSize);
}
// The stored ANSI path is converted with RecordTextToWide and cut to fit the buffer.
KELT_EXPORT int KeltGetArcFileNameW(HARC harc, char16_t* lpBuffer, int nSize) {
    return CopyWide(harc, PhaseNeed::Any, ArcPath, lpBuffer, nSize);
}

KELT_EXPORT int KeltGetArcFileSize(HARC harc) {
    // Gives only the low 32 bits of the file size; KeltGetArcFileSizeEx gives all 64.
    return Value(harc, PhaseNeed::Any, -1, [](const ArchiveHandle& h) { return Low32(h.fileSize); });
}
KELT_EXPORT BOOL KeltGetArcFileSizeEx(HARC harc, ULONGLONG* lpllSize) {
    return Put64(harc, PhaseNeed::Any, lpllSize, &ArchiveHandle::fileSize);
}
KELT_EXPORT int KeltGetArcOriginalSize(HARC harc) {
    // The 32-bit total needs a started search, but the Ex form reads the 64-bit total in any
    // phase. That total is 0 until a member is found.
    return Value(harc, PhaseNeed::Started, -1, [](const ArchiveHandle& h) { return Low32(h.totalOriginal); });
}
KELT_EXPORT BOOL KeltGetArcOriginalSizeEx(HARC harc, ULONGLONG* lpllSize) {
    return Put64(harc, PhaseNeed::Any, lpllSize, &ArchiveHandle::totalOriginal64);
}
KELT_EXPORT int KeltGetArcCompressedSize(HARC harc) {
    return Value(harc, PhaseNeed::Started, -1, [](const ArchiveHandle& h) { return Low32(h.totalCompressed); });
}
KELT_EXPORT BOOL KeltGetArcCompressedSizeEx(HARC harc, ULONGLONG* lpllSize) {
    return Put64(harc, PhaseNeed::Any, lpllSize, &ArchiveHandle::totalCompressed64);
}
KELT_EXPORT WORD KeltGetArcRatio(HARC harc) {
    // RatioField over the 64-bit totals, refreshed at each match.
    return Value<WORD>(harc, PhaseNeed::Started, 0xFFFF, [](const ArchiveHandle& h) { return h.ratio; });
}
KELT_EXPORT WORD KeltGetArcDate(HARC harc) {
    // Set once at the open, so a write to the file after that is not seen here.
    return Value<WORD>(harc, PhaseNeed::Any, 0xFFFF, [](const ArchiveHandle& h) { return h.archiveDate; });
}
KELT_EXPORT WORD KeltGetArcTime(HARC harc) {
    return Value<WORD>(harc, PhaseNeed::Any, 0xFFFF, [](const ArchiveHandle& h) { return h.archiveTime; });
}
KELT_EXPORT BOOL KeltGetArcCreateTimeEx(HARC harc, FILETIME* lpftCreationTime) {
    return PutTime(harc, PhaseNeed::Any, lpftCreationTime, [](const ArchiveHandle& h) { return h.archiveCreateTime; });
}
KELT_EXPORT BOOL KeltGetArcAccessTimeEx(HARC harc, FILETIME* lpftLastAccessTime) {
    return PutTime(harc, PhaseNeed::Any, lpftLastAccessTime, [](const ArchiveHandle& h) { return h.archiveAccessTime; });
}
KELT_EXPORT BOOL KeltGetArcWriteTimeEx(HARC harc, FILETIME* lpftLastWriteTime) {
    return PutTime(harc, PhaseNeed::Any, lpftLastWriteTime, [](const ArchiveHandle& h) { return h.archiveWriteTime; });
}
KELT_EXPORT BOOL KeltGetArcCreateTimeEx2(HARC harc, FILETIME* lpftTime) {
    return PutTime(harc, PhaseNeed::Any, lpftTime, [](const ArchiveHandle& h) { return h.spareCreateTime; });
}
KELT_EXPORT BOOL KeltGetArcWriteTimeEx2(HARC harc, FILETIME* lpftTime) {
    return PutTime(harc, PhaseNeed::Any, lpftTime, [](const ArchiveHandle& h) { return h.spareWriteTime; });
}
KELT_EXPORT int KeltGetArcOSType(HARC harc) {
    // This is the main header's host OS after MapOsType, not the OS of any member.
    return Value(harc, PhaseNeed::Any, -1, [](const ArchiveHandle& h) { return static_cast<int>(h.osType); });
}
KELT_EXPORT int KeltIsSFXFile(HARC harc) {
    return Value(harc, PhaseNeed::Any, -1, [](const ArchiveHandle& h) { return static_cast<int>(h.sfx); });
}
KELT_EXPORT int KeltGetArcReadSize(HARC harc) {
    // The position after the last header read, as its low 32 bits.
    return Value(harc, PhaseNeed::Started, -1,
                 [](const ArchiveHandle& h) { return Low32(static_cast<uint64_t>(h.readPosition)); });
}
KELT_EXPORT BOOL KeltGetArcReadSizeEx(HARC harc, ULONGLONG* lpllSize) {
    // The Ex form accepts any phase; before a search, readPosition is where the open left the
    // walk.
    ArchiveHandle* h = Check(harc, PhaseNeed::Any);
    if (!h || !lpllSize) return 0;
    *lpllSize = static_cast<uint64_t>(h->readPosition);
    return 1;
}

// ---- Current member -------------------------------------------------------

KELT_EXPORT int KeltGetFileName(HARC harc, char* lpBuffer, int nSize) {
    // The name is read back from szFileName in the record that FillCurrent encoded.
    return CopyNarrow(harc, PhaseNeed::Member, MemberName, lpBuffer, nSize);
}
KELT_EXPORT int KeltGetFileNameA(HARC harc, char* lpBuffer, int nSize) {
    return CopyNarrow(harc, PhaseNeed::Member, MemberName, lpBuffer, nSize);
}
KELT_EXPORT int KeltGetFileNameW(HARC harc, char16_t* lpBuffer, int nSize) {
    return CopyWide(harc, PhaseNeed::Member, MemberName, lpBuffer, nSize);
}
// The narrow forms return only the method digit at szMode index 3; the W form returns the whole
// szMode text.
KELT_EXPORT int KeltGetMethod(HARC harc, char* lpBuffer, int nSize) { return GetMethodNarrow(harc, lpBuffer, nSize); }
KELT_EXPORT int KeltGetMethodA(HARC harc, char* lpBuffer, int nSize) { return GetMethodNarrow(harc, lpBuffer, nSize); }
KELT_EXPORT int KeltGetMethodW(HARC harc, char16_t* lpBuffer, int nSize) {
    return CopyWide(harc, PhaseNeed::Member, ModeText, lpBuffer, nSize);
}

KELT_EXPORT int KeltGetOriginalSize(HARC harc) {
    // The sizes come from the 64-bit copies in the handle, not from the record.
    return Value(harc, PhaseNeed::Member, -1, [](const ArchiveHandle& h) { return Low32(h.current.originalSize); });
}
KELT_EXPORT BOOL KeltGetOriginalSizeEx(HARC harc, ULONGLONG* lpllSize) {
    // The Ex sizes write all 64 bits, or return 0 on a failed check or a null pointer.
    ArchiveHandle* h = Check(harc, PhaseNeed::Member);
    if (!h || !lpllSize) return 0;
    *lpllSize = h->current.originalSize;
    return 1;
}
KELT_EXPORT int KeltGetCompressedSize(HARC harc) {
    return Value(harc, PhaseNeed::Member, -1, [](const ArchiveHandle& h) { return Low32(h.current.compressedSize); });
}
KELT_EXPORT BOOL KeltGetCompressedSizeEx(HARC harc, ULONGLONG* lpllSize) {
    ArchiveHandle* h = Check(harc, PhaseNeed::Member);
    if (!h || !lpllSize) return 0;
    *lpllSize = h->current.compressedSize;
    return 1;
}
KELT_EXPORT WORD KeltGetRatio(HARC harc) {
    // Ratio, date, time, CRC and OS type are decoded from the record that FillCurrent built.
    return Value<WORD>(harc, PhaseNeed::Member, 0xFFFF,
                       [](const ArchiveHandle& h) { return kelt::RecordRatio(h.current.record); });
}
KELT_EXPORT WORD KeltGetDate(HARC harc) {
    return Value<WORD>(harc, PhaseNeed::Member, 0xFFFF,
                       [](const ArchiveHandle& h) { return kelt::RecordDate(h.current.record); });
}
KELT_EXPORT WORD KeltGetTime(HARC harc) {
    return Value<WORD>(harc, PhaseNeed::Member, 0xFFFF,
                       [](const ArchiveHandle& h) { return kelt::RecordTime(h.current.record); });
}
KELT_EXPORT int KeltGetWriteTime(HARC harc) {
    // Seconds since 1970, computed from the MS-DOS stamps. Access and create fall back to the
    // write stamp when the header holds none.
    return Value(harc, PhaseNeed::Member, -1, [](const ArchiveHandle& h) { return static_cast<int>(h.current.writeSeconds); });
}
KELT_EXPORT int KeltGetCreateTime(HARC harc) {
    return Value(harc, PhaseNeed::Member, -1, [](const ArchiveHandle& h) { return static_cast<int>(h.current.createSeconds); });
}
KELT_EXPORT int KeltGetAccessTime(HARC harc) {
    return Value(harc, PhaseNeed::Member, -1, [](const ArchiveHandle& h) { return static_cast<int>(h.current.accessSeconds); });
}
KELT_EXPORT BOOL KeltGetWriteTimeEx(HARC harc, FILETIME* lpftLastWriteTime) {
    // The Ex times are the FILETIME values from the reader, not derived from the seconds above.
    return PutTime(harc, PhaseNeed::Member, lpftLastWriteTime, [](const ArchiveHandle& h) { return h.current.writeTime; });
}
KELT_EXPORT BOOL KeltGetCreateTimeEx(HARC harc, FILETIME* lpftCreationTime) {
    return PutTime(harc, PhaseNeed::Member, lpftCreationTime, [](const ArchiveHandle& h) { return h.current.createTime; });
}
KELT_EXPORT BOOL KeltGetAccessTimeEx(HARC harc, FILETIME* lpftLastAccessTime) {
    return PutTime(harc, PhaseNeed::Member, lpftLastAccessTime, [](const ArchiveHandle& h) { return h.current.accessTime; });
}
KELT_EXPORT int KeltGetCRC(HARC harc) {
    return Value(harc, PhaseNeed::Member, -1,
                 [](const ArchiveHandle& h) { return static_cast<int>(kelt::RecordCrc(h.current.record)); });
}
KELT_EXPORT int KeltGetAttribute(HARC harc) {
    // Both attribute getters return the same WindowsAttributes value; the record holds only its
    // low 16 bits.
    return Value(harc, PhaseNeed::Member, -1, [](const ArchiveHandle& h) { return static_cast<int>(h.current.attributes); });
}
KELT_EXPORT int KeltGetAttributes(HARC harc) {
    return Value(harc, PhaseNeed::Member, -1, [](const ArchiveHandle& h) { return static_cast<int>(h.current.attributes); });
}
KELT_EXPORT int KeltGetOSType(HARC harc) {
    // The member's own host mapped by MapOsType, which can differ from the archive's.
    return Value(harc, PhaseNeed::Member, -1,
                 [](const ArchiveHandle& h) { return static_cast<int>(kelt::RecordOsType(h.current.record)); });
}
