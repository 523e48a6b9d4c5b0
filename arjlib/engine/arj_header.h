#pragma once
// Byte layout of ARJ headers and the current-member state that reading a
// header produces. Every multi-byte field is little-endian and read through
// the helpers of frame/byte_order.h, never by casting a struct onto the header bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/member_view.h"
#include "frame/byte_order.h"

namespace kelt {

// Header frame: id, basic header size, basic header, its CRC-32, extended
// headers (size, bytes, CRC) ended by a size of 0.
constexpr uint16_t kHeaderId = 0xEA60;       // bytes 0x60 0xEA
constexpr uint16_t kIndexHeaderId = 0xFA60;  // header copies in the index file
constexpr size_t kMaxBasicHeaderSize = 2217;
constexpr size_t kHeaderBufferSize = kMaxBasicHeaderSize + 1;  // and a NUL
constexpr size_t kMaxNameLength = 512;
// Absolute offset below which the main header must start.
constexpr int64_t kHeaderSearchLimit = 50000;

// Offsets of the basic header fields (local header; the main header uses the
// same frame).
namespace arjhdr {
constexpr size_t FirstHeaderSize = 0;  // 1: offset of the file name
constexpr size_t ArchiverVersion = 1;  // 1
constexpr size_t MinVersion = 2;       // 1
constexpr size_t HostOs = 3;           // 1
constexpr size_t Flags = 4;            // 1
constexpr size_t Method = 5;           // 1
constexpr size_t FileType = 6;         // 1
constexpr size_t Reserved = 7;         // 1
constexpr size_t Time = 8;             // 4: MS-DOS date (high) and time (low)
constexpr size_t CompressedSize = 12;  // 4 (main header, version >= 6: archive time)
constexpr size_t OriginalSize = 16;    // 4
constexpr size_t FileCrc = 20;         // 4
constexpr size_t FileSpecPos = 24;     // 2
constexpr size_t AccessMode = 26;      // 2
constexpr size_t HostData = 28;        // 2
constexpr size_t FixedPart = 30;       // fields every header carries
constexpr size_t ExtFilePos = 30;      // 4 (first header size > 30)
constexpr size_t AccessTime = 34;      // 4 (first header size > 34)
constexpr size_t CreateTime = 38;      // 4 (first header size > 34)
constexpr size_t ExtendedPart = 42;

static_assert(ArchiverVersion == FirstHeaderSize + 1 && MinVersion == ArchiverVersion + 1 &&
              HostOs == MinVersion + 1 && Flags == HostOs + 1 && Method == Flags + 1 &&
              FileType == Method + 1 && Reserved == FileType + 1 && Time == Reserved + 1);
static_assert(CompressedSize == Time + 4 && OriginalSize == CompressedSize + 4 &&
              FileCrc == OriginalSize + 4 && FileSpecPos == FileCrc + 4 &&
              AccessMode == FileSpecPos + 2 && HostData == AccessMode + 2 && FixedPart == HostData + 2);
static_assert(AccessTime == ExtFilePos + 4 && CreateTime == AccessTime + 4 && ExtendedPart == CreateTime + 4);
static_assert(ExtendedPart < kHeaderBufferSize);
}  // namespace arjhdr

// Host OS numbers.
constexpr int HOST_MSDOS = 0;
constexpr int HOST_UNIX = 2;
constexpr int HOST_WIN95 = 10;

// Host 0, or host 10 written by archiver version 8 or later.
inline bool IsDosLike(int hostOs, int archiverVersion) {
    return hostOs == HOST_MSDOS || (hostOs == HOST_WIN95 && archiverVersion > 7);
}

// The fields of the last local header read (MemberView), with the rest of
// what the header holds.
struct CurrentMember : MemberView {
    int firstHeaderSize = 0;
    uint32_t extFilePos = 0;   // position of a continued piece in the whole file
    int64_t unixTime = 0;      // modification time, seconds since 1970 (UTC)
    int64_t dataPosition = 0;  // where the member's data starts in the archive
};

// The main header's fields.
struct MainHeader {
    std::string name;          // the archive's original name
    std::string comment;
    int archiverVersion = 0;
    int minVersion = 0;
    int hostOs = 0;
    int flags = 0;
    uint32_t dosCreateTime = 0;
    uint32_t dosModifyTime = 0;   // archiver version 6 or more, else 0
    uint64_t createTime = 0;      // local file times
    uint64_t modifyTime = 0;
};

// Time conversion of a header's MS-DOS stamp: local and UTC file times, 0
// when the stamp cannot be converted (a field out of range and `clamp` off).
struct HeaderTime {
    uint64_t local = 0;
    uint64_t utc = 0;
};
HeaderTime ConvertHeaderTime(uint32_t dos, bool clamp);

// Takes the stored name from `bytes` (at most 512 bytes, up to its NUL or
// `size`): with flag 0x10 every '/' becomes '\'; for hosts that are not
// DOS-like '/' becomes '-' and control characters, '*' and '?' become '_'.
std::string CleanMemberName(const uint8_t* bytes, size_t size, int flags, bool dosLike);

// Fills `m` from the `size` bytes of a local basic header (buffer zero beyond
// `size` up to arjhdr::ExtendedPart). Names and comment never read past `size`.
void ParseLocalHeader(const uint8_t* h, size_t size, bool clampTime, CurrentMember& m);
void ParseMainHeader(const uint8_t* h, size_t size, bool clampTime, MainHeader& m);

}  // namespace kelt
