#pragma once
// The member record that KeltFindFirst / KeltFindNext fill: 558 bytes in
// the narrow form, 1090 bytes in the wide form. Both layouts are defined
// here once, as byte arrays (alignment 1, no padding), and written with
// explicit little-endian stores.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelt {

// Narrow record, offsets as the callers of the common archiver API read it.
struct MemberRecordBytes {
    uint8_t originalSize[4];    // low 32 bits
    uint8_t compressedSize[4];  // low 32 bits
    uint8_t crc[4];
    uint8_t flag[4];            // always 0
    uint8_t osType[4];          // mapped host OS
    uint8_t ratio[2];           // per mille
    uint8_t date[2];            // MS-DOS date
    uint8_t time[2];            // MS-DOS time
    char fileName[513];         // stored name, NUL-terminated
    uint8_t padding[3];
    char attribute[8];          // "ASHR"/"---W" text
    char mode[8];               // seven mode letters and NUL
};
static_assert(sizeof(MemberRecordBytes) == 558);
static_assert(alignof(MemberRecordBytes) == 1);
static_assert(offsetof(MemberRecordBytes, compressedSize) == 4);
static_assert(offsetof(MemberRecordBytes, crc) == 8);
static_assert(offsetof(MemberRecordBytes, flag) == 12);
static_assert(offsetof(MemberRecordBytes, osType) == 16);
static_assert(offsetof(MemberRecordBytes, ratio) == 20);
static_assert(offsetof(MemberRecordBytes, date) == 22);
static_assert(offsetof(MemberRecordBytes, time) == 24);
static_assert(offsetof(MemberRecordBytes, fileName) == 26);
static_assert(offsetof(MemberRecordBytes, padding) == 539);
static_assert(offsetof(MemberRecordBytes, attribute) == 542);
static_assert(offsetof(MemberRecordBytes, mode) == 550);

// Wide record: the same first 26 bytes, then UTF-16 texts.
struct MemberRecordWideBytes {
    uint8_t head[26];           // as MemberRecordBytes up to fileName
    uint8_t fileName[516 * 2];  // 516 UTF-16 units
    uint8_t attribute[8 * 2];
    uint8_t mode[8 * 2];
};
static_assert(sizeof(MemberRecordWideBytes) == 1090);
static_assert(alignof(MemberRecordWideBytes) == 1);
static_assert(offsetof(MemberRecordWideBytes, fileName) == 26);
static_assert(offsetof(MemberRecordWideBytes, attribute) == 1058);
static_assert(offsetof(MemberRecordWideBytes, mode) == 1074);

constexpr size_t kMemberRecordSize = sizeof(MemberRecordBytes);
constexpr size_t kMemberRecordWideSize = sizeof(MemberRecordWideBytes);

// What a record says about one member, before it is laid out.
struct MemberFields {
    uint32_t originalSize = 0;
    uint32_t compressedSize = 0;
    uint32_t crc = 0;
    uint32_t osType = 0;
    uint16_t ratio = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    std::string name;           // stored name, cut to 512 bytes
    uint16_t attributes = 0;    // access mode word of the header
    // Mode letters.
    bool backup = false;        // flag 0x20
    uint8_t fileType = 0;       // 0 binary, 1 text, 3 directory, 4 label ...
    bool pathFlag = false;      // a path before the file-name part
    uint8_t method = 0;
    bool garbled = false;       // flag 0x01
    bool continuesNext = false; // flag 0x04
    bool continuedPrev = false; // flag 0x08
};

// Backup, type letter, path flag, method digit, garbled, next volume,
// previous volume; NUL at the end.
std::array<char, 8> ModeText(const MemberFields& fields);

// Lays the fields out as the 558-byte record.
void EncodeMemberRecord(const MemberFields& fields, MemberRecordBytes& out);

// Converts a narrow record into the wide one. Names are converted from the
// ANSI code page; a name that is not valid there (an OEM-coded name) is
// converted from the OEM code page instead.
void WidenMemberRecord(const MemberRecordBytes& narrow, MemberRecordWideBytes& out);

// A narrow text of a record (a name as stored, a mode or attribute text)
// in UTF-16: from the ANSI code page, or from the OEM code page for a name
// that is not valid ANSI text; "-ERR-" when neither works.
std::u16string RecordTextToWide(std::string_view narrow);

// Reads the fields back (tests and the getters use this view).
uint32_t RecordOriginalSize(const MemberRecordBytes& r);
uint32_t RecordCompressedSize(const MemberRecordBytes& r);
uint32_t RecordCrc(const MemberRecordBytes& r);
uint32_t RecordOsType(const MemberRecordBytes& r);
uint16_t RecordRatio(const MemberRecordBytes& r);
uint16_t RecordDate(const MemberRecordBytes& r);
uint16_t RecordTime(const MemberRecordBytes& r);

}  // namespace kelt
