#pragma once
// Filling the member record that KeltFindFirst / KeltFindNext hand out:
// 558 bytes in the narrow form, 1090 bytes in the wide form.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Kelt32J.h"

namespace kelt {

// The records are the public header's KeltMemberRecord and KeltMemberRecordW
// (alignment 1, no padding); their number fields are written and read as
// little-endian bytes at the fields' offsets.
static_assert(alignof(KeltMemberRecord) == 1 && alignof(KeltMemberRecordW) == 1);
static_assert(offsetof(KeltMemberRecord, szFileName) == offsetof(KeltMemberRecordW, szFileName),
              "the wide record shares the narrow one's head");

constexpr size_t kMemberRecordSize = sizeof(KeltMemberRecord);
constexpr size_t kMemberRecordWideSize = sizeof(KeltMemberRecordW);
constexpr size_t kMemberRecordHeadSize = offsetof(KeltMemberRecord, szFileName);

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
void EncodeMemberRecord(const MemberFields& fields, KeltMemberRecord& out);

// Converts a narrow record into the wide one. Names are converted from the
// ANSI code page; a name that is not valid there (an OEM-coded name) is
// converted from the OEM code page instead.
void WidenMemberRecord(const KeltMemberRecord& narrow, KeltMemberRecordW& out);

// A narrow text of a record (a name as stored, a mode or attribute text)
// in UTF-16: from the ANSI code page, or from the OEM code page for a name
// that is not valid ANSI text; "-ERR-" when neither works.
std::u16string RecordTextToWide(std::string_view narrow);

// Reads the fields back (tests and the getters use this view).
uint32_t RecordOriginalSize(const KeltMemberRecord& r);
uint32_t RecordCompressedSize(const KeltMemberRecord& r);
uint32_t RecordCrc(const KeltMemberRecord& r);
uint32_t RecordOsType(const KeltMemberRecord& r);
uint16_t RecordRatio(const KeltMemberRecord& r);
uint16_t RecordDate(const KeltMemberRecord& r);
uint16_t RecordTime(const KeltMemberRecord& r);

}  // namespace kelt
