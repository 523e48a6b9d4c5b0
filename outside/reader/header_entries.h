#pragma once
// What the RAR library and the packer plug-in do alike at their entry
// points: open an archive into a MemberWalk, fill a header's two name
// fields, extract, test or pass over the member just read. Their results
// share one set of values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/member_walk.h"

namespace qor::outside {

enum WalkResult : int32_t {
    kWalkOk = 0,
    kWalkEndOfArchive = 10,
    kWalkNoMemory = 11,
    kWalkBadData = 12,      // damaged headers or member data
    kWalkBadArchive = 13,   // no format knows the file
    kWalkCannotOpen = 15,
    kWalkCannotExtract = 16,
};

// The operations of the process call: pass over, test, extract.
enum WalkOperation : int32_t { kWalkSkip = 0, kWalkTest = 1, kWalkExtract = 2 };

// A new walk over `path`, or nothing with `result` telling why.
MemberWalk* OpenWalk(const char* path, int32_t& result);

// Reads the next header into the two fields of `fieldSize` bytes each and
// the Windows attributes (folder 0x10, a link or device 0x400, else a file
// 0x20); the member name in the OEM code page when `oemNames`.
int32_t ReadWalkHeader(MemberWalk* walk, char* archiveName, char* memberName, size_t fieldSize, bool oemNames,
                       uint32_t& attributes);

int32_t ProcessWalkMember(MemberWalk* walk, int32_t operation, const char* destPath, const char* destName);

// A text into a field of `size` bytes, cut and NUL-ended.
void CopyText(const std::string& text, char* field, size_t size);

}  // namespace qor::outside
