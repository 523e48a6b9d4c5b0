#pragma once
// The state of an open archive (the block behind a HARC): archive-level
// facts taken at the open, the running totals of the search, the search
// phase with its patterns, and the current member. Only one archive can be
// open at a time; the handle given to a call is checked against it.
#include <cstdint>
#include <memory>
#include <string>

#include "api/member_record.h"
#include "engine/archive_walk.h"
#include "engine/patterns.h"
#include "frame/state.h"
#include "qor/platform/dostime.h"

namespace kelt {

using qor::platform::FileTime;

// Search phases of a handle.
enum class SearchPhase : int {
    NotSearched = 0,  // opened, no search yet
    Started = 1,      // KeltFindFirst is searching
    Member = 2,       // a member is current
    Ended = 3,        // no member is left
};

// What a getter requires of the search phase.
enum class PhaseNeed {
    Any,      // an open archive
    Started,  // phase 1, 2 or 3 (the totals)
    Member,   // phase 1 or 2 (the current member)
};

// Sizes of the fixed text fields of the handle.
constexpr size_t kArchivePathSize = 513;
constexpr size_t kArchiveCommentSize = 2001;
constexpr size_t kOpenWorkBufferSize = 3242;

// The current member, as the member getters report it.
struct HandleMember {
    KeltMemberRecord record{};
    uint32_t accessSeconds = 0;  // MS-DOS stamps as seconds since 1970,
    uint32_t createSeconds = 0;  // no time-zone shift
    uint32_t writeSeconds = 0;
    uint32_t attributes = 0;     // Windows attribute bits
    FileTime createTime = 0;     // UTC, as an extracted file would get them
    FileTime accessTime = 0;
    FileTime writeTime = 0;
    uint64_t originalSize = 0;
    uint64_t compressedSize = 0;
};

struct ArchiveHandle {
    std::string archivePath;            // without quotes, at most 512 bytes
    uint32_t totalOriginal = 0;         // 32-bit sums over returned members
    uint32_t totalCompressed = 0;
    uint32_t osType = 0;                // mapped host OS of the main header
    uint32_t sfx = 0;                   // 1: data begins after a prefix
    uint16_t ratio = 0;                 // totals ratio, per mille
    uint16_t archiveDate = 0;           // MS-DOS, local, of the last write
    uint16_t archiveTime = 0;
    uint32_t returnedCount = 0;
    std::string comment;                // at most 2000 bytes
    HWND owner = 0;
    uint32_t mode = 0;
    int64_t readPosition = 0;           // after the last header read
    uint64_t fileSize = 0;
    FileTime archiveCreateTime = 0;     // the archive file's own times
    FileTime archiveAccessTime = 0;
    FileTime archiveWriteTime = 0;
    FileTime spareCreateTime = 0;       // read by the Ex2 getters, never filled
    FileTime spareWriteTime = 0;
    uint64_t totalOriginal64 = 0;
    uint64_t totalCompressed64 = 0;
    bool useIndex = false;              // the header index file is used
    bool filesOpen = false;             // archive (and index) currently open
    SearchPhase phase = SearchPhase::NotSearched;
    PatternList findList;               // patterns of the search
    uint8_t* workBuffer = nullptr;      // tracked "OpenArchive" block
    std::string indexPath;
    HandleMember current;

    // How the search reads the archive.
    std::string switches;               // the open mode's switches
    std::string options;                // the option string of the open
    std::unique_ptr<ArchiveWalk> walk;
    int64_t resumePosition = 0;         // header stream after the current member
    bool fromIndex = false;             // headers come from the index file
    int keptLevel = 0;                  // call level kept from open to close

    ArchiveHandle() { findList.kind = ListKind::Find; }
};

// The handle of the archive that is open, or null.
ArchiveHandle* OpenHandle();
void SetOpenHandle(ArchiveHandle* handle);

// The handle check of the getters and searches: clears LastError and
// LastSystemError; a null handle or no open archive gives 0x8021, a phase
// that does not meet `need` 0x8022 (both with LastSystemError 87, also
// stored in LastError). Returns the handle, or null with `code` set.
ArchiveHandle* CheckHandle(const void* handle, PhaseNeed need, int& code);

// Host OS as reported: 10 written by archiver version 8 or later is 19.
uint32_t MapOsType(int hostOs, int archiverVersion);

// The switches that the open mode stands for, each followed by a blank.
// `regardlessAllPath`: the stored RegardlessAllPathMode.
std::string ModeSwitches(uint32_t mode, bool regardlessAllPath);

// Applies the handle's open mode and option string to the options of the
// running call, as command-line switches are applied: message boxes on, the
// mode's switches (with the stored MatchLevel when bit 0x2 is clear), then
// the option string.
void ApplyHandleOptions(const ArchiveHandle& handle);

}  // namespace kelt
