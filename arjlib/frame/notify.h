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

#include "frame/member_text.h"
#include "frame/state.h"

namespace kelt {

// ---- Byte layouts -------------------------------------------------------
// Offsets in bytes; NO_FIELD marks a field that a kind does not have. Names
// hold at most 513 characters and are padded to 516 (bytes or UTF-16 units).
constexpr uint32_t NO_FIELD = 0xFFFFFFFFu;
constexpr uint32_t NAME_FIELD_CHARS = 516;
constexpr uint32_t NAME_MAX_CHARS = 513;

// The core shared by every notification record (narrow or wide), as seen
// from the core's own start.
struct NotifyCoreLayout {
    uint32_t size, fileSize, written, source, destination;
    bool wide;
};
constexpr NotifyCoreLayout NotifyBasic{1040, 0, 4, 8, 524, false};
constexpr NotifyCoreLayout NotifyBasicW{2072, 0, 4, 8, 1040, true};
static_assert(NotifyBasic.source + NAME_FIELD_CHARS == NotifyBasic.destination);
static_assert(NotifyBasic.destination + NAME_FIELD_CHARS == NotifyBasic.size);
static_assert(NotifyBasicW.source + 2 * NAME_FIELD_CHARS == NotifyBasicW.destination);
static_assert(NotifyBasicW.destination + 2 * NAME_FIELD_CHARS == NotifyBasicW.size);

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
constexpr NotifyLayout NotifyInfoEx{
    NOTIFY_KIND_EX, 0, NotifyBasic, false,
    1040, 1044, 1048, 1052, 1054, 1056, 1058, 1066,
    NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD};
constexpr NotifyLayout NotifyInfoExW{
    NOTIFY_KIND_EX_W, 0, NotifyBasicW, false,
    2072, 2076, 2080, 2084, 2086, 2088, 2090, 2106,
    NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD};
constexpr NotifyLayout NotifyInfo64{
    NOTIFY_KIND_64, 4, NotifyBasic, false,
    1048, 1060, 1064, 1068, NO_FIELD, NO_FIELD, NO_FIELD, 1094,
    1044, 1052, 1056, 1070, 1078, 1086, 1102, 1618};
constexpr NotifyLayout NotifyInfo64L{
    NOTIFY_KIND_64L, 4, NotifyBasic, true,
    1052, 1072, 1076, 1080, NO_FIELD, NO_FIELD, NO_FIELD, 1106,
    1044, 1060, 1068, 1082, 1090, 1098, 1114, 1630};

static_assert(NotifyInfoEx.compressedSize == NotifyBasic.size);
static_assert(NotifyInfoEx.methodText + 8 == NotifyInfoEx.kind);
static_assert(NotifyInfoEx.attributeText + 8 == NotifyInfoEx.methodText);
static_assert(NotifyInfoExW.compressedSize == NotifyBasicW.size);
static_assert(NotifyInfoExW.attributeText + 16 == NotifyInfoExW.methodText);
static_assert(NotifyInfoExW.methodText + 16 == NotifyInfoExW.kind);
static_assert(NotifyInfo64.core + NotifyBasic.size == NotifyInfo64.originalSize);
static_assert(NotifyInfo64.ratio + 2 == NotifyInfo64.createTime);
static_assert(NotifyInfo64.methodText + 8 == NotifyInfo64.sourceCopy);
static_assert(NotifyInfo64.sourceCopy + NAME_FIELD_CHARS == NotifyInfo64.destinationCopy);
static_assert(NotifyInfo64.destinationCopy + NAME_FIELD_CHARS == NotifyInfo64.kind);
static_assert(NotifyInfo64L.core + NotifyBasic.size == NotifyInfo64L.originalSize);
static_assert(NotifyInfo64L.originalSize + 8 == NotifyInfo64L.compressedSize);
static_assert(NotifyInfo64L.compressedSize + 8 == NotifyInfo64L.written);
static_assert(NotifyInfo64L.ratio + 2 == NotifyInfo64L.createTime);
static_assert(NotifyInfo64L.methodText + 8 == NotifyInfo64L.sourceCopy);
static_assert(NotifyInfo64L.destinationCopy + NAME_FIELD_CHARS == NotifyInfo64L.kind);

// Layout of a notification kind; nullptr for a kind that does not exist.
const NotifyLayout* NotifyLayoutOf(uint32_t kind);

// Member-enumeration records. The first 32 bits hold the kind.
struct EnumLayout {
    uint32_t kind;
    bool wide, sizes64;
    uint32_t recordSize, operation, originalSize, compressedSize, attributes, crc, hostData, ratio;
    uint32_t createTime, accessTime, writeTime, name, destination;
};
constexpr EnumLayout MemberInfo{ENUM_KIND, false, false, 0, 4, 8, 12, 16, 20, 24, 28, 30, 38, 46, 54, 570};
constexpr EnumLayout MemberInfo64{ENUM_KIND_64, false, true, 0, 4, 8, 16, 24, 28, 32, 36, 38, 46, 54, 62, 578};
constexpr EnumLayout MemberInfoW{ENUM_KIND_W, true, false, 0, 4, 8, 12, 16, 20, 24, 28, 30, 38, 46, 54, 1086};
constexpr EnumLayout MemberInfo64W{ENUM_KIND_64W, true, true, 0, 4, 8, 16, 24, 28, 32, 36, 38, 46, 54, 62, 1094};
static_assert(MemberInfo.ratio + 2 == MemberInfo.createTime);
static_assert(MemberInfo.writeTime + 8 == MemberInfo.name);
static_assert(MemberInfo.name + NAME_FIELD_CHARS == MemberInfo.destination);
static_assert(MemberInfo.destination + NAME_FIELD_CHARS == MemberInfo.kind);
static_assert(MemberInfo64.compressedSize + 8 == MemberInfo64.attributes);
static_assert(MemberInfo64.writeTime + 8 == MemberInfo64.name);
static_assert(MemberInfo64.destination + NAME_FIELD_CHARS == MemberInfo64.kind);
static_assert(MemberInfoW.name + 2 * NAME_FIELD_CHARS == MemberInfoW.destination);
static_assert(MemberInfoW.destination + 2 * NAME_FIELD_CHARS == MemberInfoW.kind);
static_assert(MemberInfo64W.name + 2 * NAME_FIELD_CHARS == MemberInfo64W.destination);
static_assert(MemberInfo64W.destination + 2 * NAME_FIELD_CHARS == MemberInfo64W.kind);

const EnumLayout* EnumLayoutOf(uint32_t kind);

// ---- What the engine reports ---------------------------------------------

// Notification codes (wParam of the message).
constexpr uint32_t NotifyMemberBeginCode = 0;
constexpr uint32_t NotifyProgressCode = 1;
constexpr uint32_t NotifyEndCode = 2;
constexpr uint32_t NotifyArchiveBeginCode = 3;
constexpr uint32_t NotifyMemberScanCode = 5;

// Operation codes of the member-enumeration record.
constexpr uint32_t ENUM_OP_LIST = 1;     // L, V
constexpr uint32_t ENUM_OP_EXTRACT = 5;  // E, X
constexpr uint32_t ENUM_OP_PRINT = 6;    // P
constexpr uint32_t ENUM_OP_TEST = 7;     // T, I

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
