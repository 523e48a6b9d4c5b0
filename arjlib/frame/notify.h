#pragma once
// Owner notifications and the member-enumeration callback.
//
// While a command extracts, tests or prints without the progress window,
// the engine reports each archive opened, each member begun, each block of
// output written and the end of the command; the frame fills the record of
// the owner's chosen kind and hands it to the owner callback or sends it to
// the owner window as the registered message "wm_arcextract". A callback
// returning 0 (or a window answering nonzero) cancels the command with the
// fatal error 0x8020. Before the engine lists or extracts a member it also
// asks the member-enumeration callback, which may skip the member or change
// its output path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Kelt32J.h"
#include "frame/member_text.h"
#include "frame/state.h"

namespace kelt {

// ---- Byte layouts -------------------------------------------------------
// The records are the public header's packed structs; the tables below give
// the places of their fields in bytes, taken from those structs, so that the
// filling code can serve every kind with one routine. NO_FIELD marks a field
// that a kind does not have. Names hold at most 513 characters and are
// padded to 516 (bytes or UTF-16 units).
constexpr uint32_t NO_FIELD = 0xFFFFFFFFu;
constexpr uint32_t NAME_FIELD_CHARS = 516;
constexpr uint32_t NAME_MAX_CHARS = 513;

#define RECORD_FIELD(record, field) static_cast<uint32_t>(offsetof(record, field))

// The core shared by every notification record (narrow or wide), as seen
// from the core's own start.
struct NotifyCoreLayout {
    uint32_t size, fileSize, written, source, destination;
    bool wide;
};
#define CORE_LAYOUT(record, wide)                                                                       \
    NotifyCoreLayout {                                                                                  \
        sizeof(record), RECORD_FIELD(record, dwFileSize), RECORD_FIELD(record, dwWriteSize),            \
            RECORD_FIELD(record, szSourceFileName), RECORD_FIELD(record, szDestFileName), wide          \
    }
constexpr NotifyCoreLayout NotifyBasic = CORE_LAYOUT(KeltNotifyBasic, false);
constexpr NotifyCoreLayout NotifyBasicW = CORE_LAYOUT(KeltNotifyBasicW, true);
#undef CORE_LAYOUT
static_assert(sizeof(KeltNotifyBasic::szSourceFileName) == NAME_FIELD_CHARS);
static_assert(sizeof(KeltNotifyBasicW::szSourceFileName) == 2 * NAME_FIELD_CHARS);

// A whole notification record: where its core starts and where its own
// fields lie (absolute offsets). Sizes: 32-bit sizes unless sizes64.
struct NotifyLayout {
    uint32_t kind;           // the record size code, which is its size
    uint32_t core;           // offset of the core; a window gets the record from here
    NotifyCoreLayout basic;
    bool sizes64;
    uint32_t compressedSize, crc, osType, ratio, date, time, attributeText, methodText;
    uint32_t originalSize, written, attributes, createTime, accessTime, writeTime, sourceCopy, destinationCopy;
};
#define NOTIFY_EX_LAYOUT(record, kind, basic)                                                           \
    NotifyLayout {                                                                                      \
        kind, RECORD_FIELD(record, core), basic, false, RECORD_FIELD(record, dwCompressedSize),         \
            RECORD_FIELD(record, dwCRC), RECORD_FIELD(record, uOSType), RECORD_FIELD(record, wRatio),   \
            RECORD_FIELD(record, wDate), RECORD_FIELD(record, wTime), RECORD_FIELD(record, szAttribute), \
            RECORD_FIELD(record, szMode), NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD,             \
            NO_FIELD, NO_FIELD, NO_FIELD                                                                \
    }
#define NOTIFY_64_LAYOUT(record, kind, sizes64, originalSize, compressedSize, written)                  \
    NotifyLayout {                                                                                      \
        kind, RECORD_FIELD(record, core), NotifyBasic, sizes64, RECORD_FIELD(record, compressedSize),   \
            RECORD_FIELD(record, dwCRC), RECORD_FIELD(record, uOSType), RECORD_FIELD(record, wRatio),   \
            NO_FIELD, NO_FIELD, NO_FIELD, RECORD_FIELD(record, szMode),                                 \
            RECORD_FIELD(record, originalSize), RECORD_FIELD(record, written),                          \
            RECORD_FIELD(record, dwAttributes), RECORD_FIELD(record, ftCreateTime),                     \
            RECORD_FIELD(record, ftAccessTime), RECORD_FIELD(record, ftWriteTime),                      \
            RECORD_FIELD(record, szSourceFileName), RECORD_FIELD(record, szDestFileName)                \
    }
constexpr NotifyLayout NotifyInfoEx = NOTIFY_EX_LAYOUT(KeltNotifyInfoEx, NOTIFY_KIND_EX, NotifyBasic);
constexpr NotifyLayout NotifyInfoExW = NOTIFY_EX_LAYOUT(KeltNotifyInfoExW, NOTIFY_KIND_EX_W, NotifyBasicW);
constexpr NotifyLayout NotifyInfo64 =
    NOTIFY_64_LAYOUT(KeltNotifyInfo64, NOTIFY_KIND_64, false, dwOriginalSize, dwCompressedSize, dwWriteSize);
constexpr NotifyLayout NotifyInfo64L =
    NOTIFY_64_LAYOUT(KeltNotifyInfo64L, NOTIFY_KIND_64L, true, llOriginalSize, llCompressedSize, llWriteSize);
#undef NOTIFY_EX_LAYOUT
#undef NOTIFY_64_LAYOUT
static_assert(sizeof(KeltNotifyInfoEx) == NOTIFY_KIND_EX && sizeof(KeltNotifyInfoExW) == NOTIFY_KIND_EX_W);
static_assert(sizeof(KeltNotifyInfo64) == NOTIFY_KIND_64 && sizeof(KeltNotifyInfo64L) == NOTIFY_KIND_64L);

// Layout of a notification kind; nullptr for a kind that does not exist.
const NotifyLayout* NotifyLayoutOf(uint32_t kind);

// Member-enumeration records. The first 32 bits hold the kind.
struct EnumLayout {
    uint32_t kind;
    bool wide, sizes64;
    uint32_t recordSize, operation, originalSize, compressedSize, attributes, crc, hostData, ratio;
    uint32_t createTime, accessTime, writeTime, name, destination;
};
#define ENUM_LAYOUT(record, kind, wide, sizes64, originalSize, compressedSize)                          \
    EnumLayout {                                                                                        \
        kind, wide, sizes64, RECORD_FIELD(record, dwStructSize), RECORD_FIELD(record, uCommand),        \
            RECORD_FIELD(record, originalSize), RECORD_FIELD(record, compressedSize),                   \
            RECORD_FIELD(record, dwAttributes), RECORD_FIELD(record, dwCRC), RECORD_FIELD(record, uOSType), \
            RECORD_FIELD(record, wRatio), RECORD_FIELD(record, ftCreateTime),                           \
            RECORD_FIELD(record, ftAccessTime), RECORD_FIELD(record, ftWriteTime),                      \
            RECORD_FIELD(record, szFileName), RECORD_FIELD(record, szAddFileName)                       \
    }
constexpr EnumLayout MemberInfo =
    ENUM_LAYOUT(KeltMemberInfo, ENUM_KIND, false, false, dwOriginalSize, dwCompressedSize);
constexpr EnumLayout MemberInfo64 =
    ENUM_LAYOUT(KeltMemberInfo64, ENUM_KIND_64, false, true, llOriginalSize, llCompressedSize);
constexpr EnumLayout MemberInfoW =
    ENUM_LAYOUT(KeltMemberInfoW, ENUM_KIND_W, true, false, dwOriginalSize, dwCompressedSize);
constexpr EnumLayout MemberInfo64W =
    ENUM_LAYOUT(KeltMemberInfo64W, ENUM_KIND_64W, true, true, llOriginalSize, llCompressedSize);
#undef ENUM_LAYOUT
#undef RECORD_FIELD
static_assert(sizeof(KeltMemberInfo) == ENUM_KIND && sizeof(KeltMemberInfo64) == ENUM_KIND_64);
static_assert(sizeof(KeltMemberInfoW) == ENUM_KIND_W && sizeof(KeltMemberInfo64W) == ENUM_KIND_64W);

const EnumLayout* EnumLayoutOf(uint32_t kind);

// ---- What the engine reports ---------------------------------------------

// Notification codes (wParam of the message).
constexpr uint32_t NotifyMemberBeginCode = KELT_NOTIFY_MEMBER_BEGIN;
constexpr uint32_t NotifyProgressCode = KELT_NOTIFY_PROGRESS;
constexpr uint32_t NotifyEndCode = KELT_NOTIFY_END;
constexpr uint32_t NotifyArchiveBeginCode = KELT_NOTIFY_ARCHIVE_BEGIN;
constexpr uint32_t NotifyMemberScanCode = KELT_NOTIFY_MEMBER_SCAN;

// Operation codes of the member-enumeration record.
constexpr uint32_t ENUM_OP_LIST = KELT_ENUM_OP_LIST;     // L, V
constexpr uint32_t ENUM_OP_EXTRACT = KELT_ENUM_OP_EXTRACT;  // E, X
constexpr uint32_t ENUM_OP_PRINT = KELT_ENUM_OP_PRINT;    // P
constexpr uint32_t ENUM_OP_TEST = KELT_ENUM_OP_TEST;     // T, I

// A member as the records describe it. Names are ANSI (UTF-8).
struct NotifyMember {
    uint64_t originalSize = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    uint32_t osType = 0;       // host OS number of the member's header
    uint32_t attributes = 0;   // Windows attribute bits
    uint32_t hostData = 0;     // host data word of the header
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
    uint64_t createTime = 0;   // FILETIME
    uint64_t accessTime = 0;
    uint64_t writeTime = 0;
    int method = 0;
    std::string name;          // stored name
    std::string destination;   // output path (may be empty)
};

// "-ar" and the method digit.
std::string MethodText(int method);

// Start of a command E, X, P or T: remembers and disables `callWindow`, and,
// when `notify` (no progress window), allocates the record of NotifyKind.
void NotifyCommandBegin(HWND callWindow, bool notify);
// Whether notifications are being sent in this command.
bool NotifyActive();
void NotifyMemberScan(std::string_view memberName);    // code 5, may cancel ("SetDlgFileName")
void NotifyArchiveBegin(std::string_view archivePath); // code 3, may cancel ("SetDlgArcName")
void NotifyMemberBegin(const NotifyMember& member);    // code 0, may cancel ("SetDlgFileName")
void NotifyProgress(uint64_t written);                 // code 1, may cancel ("SetParcent")
// Code 2 (callback: null record; window: posted with lParam 0), frees the
// record and enables the call's window again.
void NotifyEnd();
// The record being sent (nullptr outside a notifying command), for tests.
const uint8_t* NotifyRecord();

// Whether a member-enumeration callback is active.
bool EnumMembersActive();
// Fills the enumeration record for `member` with `operation` and calls the
// callback. The destination field is emptied, and for extraction set to
// `destination` first; after a nonzero answer `destination` is taken back
// from the field. Returns false when the member is to be skipped.
bool AskEnumMembers(uint32_t operation, const NotifyMember& member, std::string& destination);

// ---- The setters and killers behind the exports --------------------------
int SetOwnerWindowEx(HWND window, OwnerCallbackProc callback, uint32_t kind);
int KillOwnerWindowEx(HWND window);
int SetEnumMembersProc(EnumMembersProc callback, uint32_t kind);
int ClearEnumMembersProc();

}  // namespace kelt
