// unrar.dll: the RAR library's four entry points over MemberWalk. Headers
// carry the member name in the OEM code page, '\' between folders.
#include <cstring>

#include "reader/header_entries.h"
#include "unrar_api.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace o = qor::outside;

static_assert(RAR_ERROR_NO_MEMORY == o::kWalkNoMemory && RAR_ERROR_BAD_DATA == o::kWalkBadData &&
              RAR_ERROR_BAD_ARCHIVE == o::kWalkBadArchive && RAR_ERROR_OPEN == o::kWalkCannotOpen &&
              RAR_EXTRACT == o::kWalkExtract);

EXPORT RarArchive RAROpenArchive(RarOpenRecord* record) {
    if (!record) return nullptr;
    int32_t result = 0;
    o::MemberWalk* walk = o::OpenWalk(record->archiveName, result);
    record->openResult = uint32_t(result);
    // The archive comment is not kept: an empty text where one is wanted.
    if (walk && record->commentBuffer && record->commentBufferSize > 0) record->commentBuffer[0] = 0;
    return walk;
}

EXPORT int32_t RARReadHeader(RarArchive archive, RarHeaderRecord* header) {
    if (!header) return o::kWalkBadData;
    std::memset(header, 0, sizeof *header);
    return o::ReadWalkHeader(static_cast<o::MemberWalk*>(archive), header->archiveName, header->memberName,
                             RAR_NAME_SIZE, true, header->fileAttr);
}

EXPORT int32_t RARProcessFile(RarArchive archive, int32_t operation, const char* destPath, const char* destName) {
    return o::ProcessWalkMember(static_cast<o::MemberWalk*>(archive), operation, destPath, destName);
}

EXPORT int32_t RARCloseArchive(RarArchive archive) {
    delete static_cast<o::MemberWalk*>(archive);
    return 0;
}
