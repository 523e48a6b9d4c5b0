#pragma once
// The few fields of a cabinet's own records that the interface reads
// itself: the fixed header (for FDIIsCabinet and the cabinet information)
// and the folder index of each file entry (which tells a file continued
// from the previous cabinet). Everything else is libmspack's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fdi/fdi.h"

namespace qor::cabinet {

// CFHEADER, fixed part.
constexpr size_t kHeaderSize = 36;
constexpr size_t kHeaderSignature = 0;   // "MSCF"
constexpr size_t kHeaderCabSize = 8;     // u32 cbCabinet
constexpr size_t kHeaderFilesAt = 16;    // u32 coffFiles
constexpr size_t kHeaderVersionMajor = 25;
constexpr size_t kHeaderFolders = 26;    // u16 cFolders
constexpr size_t kHeaderFiles = 28;      // u16 cFiles
constexpr size_t kHeaderFlags = 30;      // u16 flags
constexpr size_t kHeaderSetId = 32;      // u16 setID
constexpr size_t kHeaderIndex = 34;      // u16 iCabinet
constexpr uint16_t kFlagPrevCabinet = 0x0001;
constexpr uint16_t kFlagNextCabinet = 0x0002;
constexpr uint16_t kFlagReserve = 0x0004;

// CFFILE: fixed part, then the NUL-terminated name.
constexpr size_t kFileEntrySize = 16;
constexpr size_t kFileFolder = 8;        // u16 iFolder, after u32 cbFile and u32 uoffFolderStart
constexpr size_t kMaxNameSize = 256;     // name with its NUL
constexpr uint16_t kFolderContinuedFromPrev = 0xFFFD;
constexpr uint16_t kFolderContinuedToNext = 0xFFFE;
constexpr uint16_t kFolderContinuedPrevAndNext = 0xFFFF;

inline bool ContinuesFromPrev(uint16_t folder) {
    return folder == kFolderContinuedFromPrev || folder == kFolderContinuedPrevAndNext;
}
inline bool ContinuesToNext(uint16_t folder) {
    return folder == kFolderContinuedToNext || folder == kFolderContinuedPrevAndNext;
}

struct HeaderInfo {
    fdi::FDICABINETINFO info{};
    uint32_t filesAt = 0;
};

// Parses the fixed header; nullopt without the signature. A major version
// other than 1 sets `unknownVersion`.
std::optional<HeaderInfo> ParseHeader(const uint8_t* bytes, size_t size, bool& unknownVersion);

// The folder index of every file entry, in entry order, from the bytes that
// start at the first entry; nullopt when the entries run past the end.
std::optional<std::vector<uint16_t>> ParseFileFolders(const uint8_t* bytes, size_t size, unsigned count);

}  // namespace qor::cabinet
