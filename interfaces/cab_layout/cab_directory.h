#pragma once
// The few fields of a cabinet's own records that the interface reads
// itself: the fixed header (for FDIIsCabinet and the cabinet information)
// and the folder index of each file entry (which tells a file continued
// from the previous cabinet). Everything else is libmspack's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fdi.h"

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

// After the fixed header: the reserve sizes when kFlagReserve is set, then
// the reserved header area, the previous and next cabinet and disk names
// (NUL-terminated) as the flags say, then the folder entries.
constexpr size_t kReserveSizes = 4;      // u16 cbCFHeader, u8 cbCFFolder, u8 cbCFData

// CFFOLDER: fixed part, then cbCFFolder reserved bytes.
constexpr size_t kFolderEntrySize = 8;
constexpr size_t kFolderDataAt = 0;      // u32 coffCabStart, first data block
constexpr size_t kFolderBlocks = 4;      // u16 cCFData
constexpr size_t kFolderMethod = 6;      // u16 typeCompress, method in the low 4 bits
constexpr uint16_t kMethodMask = 0x000F;
constexpr uint16_t kMethodMszip = 1;

// CFDATA: fixed part, then cbCFData reserved bytes and the block's data.
constexpr size_t kDataEntrySize = 8;
constexpr size_t kDataChecksum = 0;      // u32 csum, 0 when not computed
constexpr size_t kDataPacked = 4;        // u16 cbData
constexpr size_t kDataUnpacked = 6;      // u16 cbUncomp
constexpr size_t kMszipBlockMax = 32768;

// CFFILE: fixed part, then the NUL-terminated name.
constexpr size_t kFileEntrySize = 16;
constexpr size_t kFileSize = 0;          // u32 cbFile
constexpr size_t kFileOffset = 4;        // u32 uoffFolderStart
constexpr size_t kFileFolder = 8;        // u16 iFolder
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
    uint16_t flags = 0;
};

struct FolderEntry {
    uint32_t dataAt = 0;
    uint16_t blocks = 0;
    uint16_t method = 0;  // typeCompress
};

struct FolderTable {
    std::vector<FolderEntry> folders;
    uint8_t dataReserve = 0;  // cbCFData
};

// Parses the fixed header; nullopt without the signature. A major version
// other than 1 sets `unknownVersion`.
std::optional<HeaderInfo> ParseHeader(const uint8_t* bytes, size_t size, bool& unknownVersion);

// The folder entries, from the bytes that start at the end of the fixed
// header; nullopt when they run past the end.
std::optional<FolderTable> ParseFolders(const HeaderInfo& header, const uint8_t* bytes, size_t size);

// The checksum of a data block over its data and its two size fields.
uint32_t DataChecksum(const uint8_t* data, size_t size, const uint8_t* sizeFields);

struct FileEntry {
    uint32_t size = 0;    // cbFile
    uint32_t offset = 0;  // uoffFolderStart
    uint16_t folder = 0;  // iFolder, or one of the continuation codes
};

// Every file entry, in entry order, from the bytes that start at the first
// entry; nullopt when the entries run past the end.
std::optional<std::vector<FileEntry>> ParseFileEntries(const uint8_t* bytes, size_t size, unsigned count);

// The folder index of every file entry, in entry order (as above).
std::optional<std::vector<uint16_t>> ParseFileFolders(const uint8_t* bytes, size_t size, unsigned count);

// For every entry, whether its bytes of its folder overlap those of an
// earlier entry that was not itself flagged: such an entry shares data that
// another file already uses. Empty entries share nothing. A folder continued
// from the previous cabinet is this cabinet's first folder, one continued
// into the next its last.
std::vector<bool> SharedDataEntries(const std::vector<FileEntry>& entries, unsigned folderCount);

}  // namespace qor::cabinet
