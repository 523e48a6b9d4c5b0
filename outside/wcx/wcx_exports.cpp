// 7zip.wcx: the packer plug-in's five entry points over MemberWalk.
// Headers carry the member name as stored (UTF-8 here), '\' between
// folders.
#include <cstring>

#include "reader/header_entries.h"
#include "wcxhead.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace o = qor::outside;

static_assert(WCX_EXTRACT == o::kWalkExtract);

namespace {

WcxProcessDataProc progress = nullptr;

}  // namespace

EXPORT WcxArchive OpenArchive(WcxOpenRecord* record) {
    if (!record) return nullptr;
    int32_t result = 0;
    o::MemberWalk* walk = o::OpenWalk(record->archiveName, result);
    record->openResult = result;
    return walk;
}

EXPORT int32_t ReadHeader(WcxArchive archive, WcxHeaderRecord* header) {
    if (!header) return o::kWalkBadData;
    std::memset(header, 0, sizeof *header);
    return o::ReadWalkHeader(static_cast<o::MemberWalk*>(archive), header->archiveName, header->memberName,
                             WCX_NAME_SIZE, false, header->fileAttr);
}

EXPORT int32_t ProcessFile(WcxArchive archive, int32_t operation, const char* destPath, const char* destName) {
    const int32_t result = o::ProcessWalkMember(static_cast<o::MemberWalk*>(archive), operation, destPath, destName);
    // Told once per member, after it: the host's answer cannot stop a
    // member half-way.
    if (result == o::kWalkOk && operation == o::kWalkExtract && progress) progress(destName ? destName : "", 0);
    return result;
}

EXPORT int32_t CloseArchive(WcxArchive archive) {
    delete static_cast<o::MemberWalk*>(archive);
    return 0;
}

EXPORT void SetProcessDataProc(WcxArchive, WcxProcessDataProc proc) { progress = proc; }
