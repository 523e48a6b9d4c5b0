/*
 * Decodes ARJ basic headers from raw bytes into CurrentMember and MainHeader. Fixed fields are
 * read at their offsets, and MS-DOS stamps become local and UTC file times. The name and comment
 * are read as NUL-ended texts following the first header. Optional fields are read only when the
 * first header size covers them, and no text read goes past the header size.
 */
#include "engine/arj_header.h"

#include <cstring>

#include "qor/platform/dostime.h"
#include "services/time_convert.h"

namespace kelt {

HeaderTime ConvertHeaderTime(uint32_t dos, bool clamp) {
    HeaderTime t;
    qor::platform::FileTime local = 0;
    // If either conversion fails, both times stay 0.
    if (!DosToFileTime(dos, clamp, local)) return t;
    qor::platform::FileTime utc = 0;
    if (!qor::platform::LocalFileTimeToFileTime(local, utc)) return t;
    t.local = local;
    t.utc = utc;
    return t;
}

std::string CleanMemberName(const uint8_t* bytes, size_t size, int flags, bool dosLike) {
    size_t n = 0;
    // Names are capped at 512 bytes even when the header holds more.
    size_t limit = size < kMaxNameLength ? size : kMaxNameLength;
    while (n < limit && bytes[n] != 0) ++n;
    std::string name(reinterpret_cast<const char*>(bytes), n);
    for (char& ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        // '/' is never the second byte of a double-byte character, so a
        // plain scan is safe for every code page the names can be in.
        if ((flags & MEMBER_FLAG_PATHSYM) && c == '/') {
            // The continue skips the non-DOS rule. Example: a Unix-host name "a/b" becomes "a\b"
            // with flag 0x10, and "a-b" without it.
            ch = '\\';
            continue;
        }
        if (!dosLike) {
            if (c == '/') ch = '-';
            else if (c < 0x20 || c == '*' || c == '?') ch = '_';
        }
    }
    return name;
}

namespace {

// Text that starts at `offset` and ends at its NUL or at `size`.
std::string TextAt(const uint8_t* h, size_t size, size_t offset) {
    // An offset at or past the end gives an empty text.
    if (offset >= size) return {};
    const uint8_t* p = h + offset;
    size_t n = 0;
    while (offset + n < size && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Offset just after the NUL of the text at `offset` (or `size`).
size_t AfterText(const uint8_t* h, size_t size, size_t offset) {
    while (offset < size && h[offset] != 0) ++offset;
    // With no NUL before size, it returns size, so a following TextAt yields an empty comment.
    return offset < size ? offset + 1 : size;
}

}  // namespace

void ParseLocalHeader(const uint8_t* h, size_t size, bool clampTime, CurrentMember& m) {
    using namespace arjhdr;
    // The reset keeps fields of the previous member from carrying over.
    m = CurrentMember{};
    m.firstHeaderSize = h[FirstHeaderSize];
    m.archiverVersion = h[ArchiverVersion];
    m.minVersion = h[MinVersion];
    m.hostOs = h[HostOs];
    m.flags = h[Flags];
    m.method = h[Method];
    m.fileType = h[FileType];
    m.dosTime = GetLE32(h + Time);
    m.compressedSize = GetLE32(h + CompressedSize);
    m.originalSize = GetLE32(h + OriginalSize);
    m.crc = GetLE32(h + FileCrc);
    m.fileSpecPos = GetLE16(h + FileSpecPos);
    m.accessMode = GetLE16(h + AccessMode);
    m.hostData = GetLE16(h + HostData);
    m.dosLike = IsDosLike(m.hostOs, m.archiverVersion);

    HeaderTime t = ConvertHeaderTime(m.dosTime, clampTime);
    // Access and creation times default to the modification time unless the header carries its
    // own.
    m.writeTime = m.accessTime = m.createTime = t.utc;
    // unixTime stays 0 when the stamp could not be converted.
    m.unixTime = t.utc ? qor::platform::FileTimeToUnix(t.utc) : 0;
    // The extended fields exist only when the first header is longer than their offset.
    if (m.firstHeaderSize > int(ExtFilePos)) m.extFilePos = GetLE32(h + ExtFilePos);
    if (m.firstHeaderSize > int(AccessTime)) {
        // A stamp equal to the modification stamp reuses its converted value instead of converting
        // again.
        auto convert = [&](uint32_t dos) { return dos == m.dosTime ? t.utc : ConvertHeaderTime(dos, clampTime).utc; };
        m.accessTime = convert(GetLE32(h + AccessTime));
        m.createTime = convert(GetLE32(h + CreateTime));
    }

    // The name starts at the first header size, and the comment follows its NUL. Example: size 34,
    // with "A.TXT" at 34..38 and its NUL at 39, puts the comment at 40.
    size_t nameAt = size_t(m.firstHeaderSize);
    // If the first header size reaches size, the name and comment stay empty.
    if (nameAt < size) {
        m.name = CleanMemberName(h + nameAt, size - nameAt, m.flags, m.dosLike);
        m.comment = TextAt(h, size, AfterText(h, size, nameAt));
    }
}

void ParseMainHeader(const uint8_t* h, size_t size, bool clampTime, MainHeader& m) {
    using namespace arjhdr;
    m = MainHeader{};
    m.archiverVersion = h[ArchiverVersion];
    m.minVersion = h[MinVersion];
    m.hostOs = h[HostOs];
    m.flags = h[Flags];
    m.dosCreateTime = GetLE32(h + Time);
    // The main header keeps local times, while local headers keep UTC.
    m.createTime = ConvertHeaderTime(m.dosCreateTime, clampTime).local;
    // From version 6, the CompressedSize slot holds the archive's modification stamp.
    if (m.archiverVersion >= 6) {
        m.dosModifyTime = GetLE32(h + CompressedSize);
        m.modifyTime = ConvertHeaderTime(m.dosModifyTime, clampTime).local;
    }
    size_t nameAt = h[FirstHeaderSize];
    if (nameAt < size) {
        // The archive name is capped at 512 bytes past its start and, unlike member names, has no
        // characters replaced.
        m.name = TextAt(h, size < nameAt + kMaxNameLength ? size : nameAt + kMaxNameLength, nameAt);
        m.comment = TextAt(h, size, AfterText(h, size, nameAt));
    }
}

}  // namespace kelt
