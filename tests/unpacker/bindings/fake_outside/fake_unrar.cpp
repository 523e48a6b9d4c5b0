// A test double of the RAR library: it logs each call with the record
// fields it received and extracts the first member of a fake archive into
// the destination path under its stored name. Directive "!open N": the
// open fails with result N.
#include <cstring>
#include <string>

#include "fake_common.h"
#include "unrar_api.h"

namespace {

struct Handle {
    fake::Archive archive;
};

}  // namespace

FAKE_EXPORT RarArchive RAROpenArchive(RarOpenRecord* record) {
    fake::Log("RAROpenArchive name=" + fake::Text(record->archiveName) +
              " mode=" + std::to_string(record->openMode) +
              " result=" + std::to_string(record->openResult) +
              " comment=" + (record->commentBuffer ? "buffer" : "null") +
              " size=" + std::to_string(record->commentBufferSize));
    auto* handle = new Handle;
    uint32_t result = fake::ReadArchive(record->archiveName, handle->archive) ? 0 : RAR_ERROR_OPEN;
    for (const auto& directive : handle->archive.directives)
        if (directive.rfind("!open ", 0) == 0) result = std::stoul(directive.substr(6));
    record->openResult = result;
    if (result == 0) return handle;
    delete handle;
    return nullptr;
}

FAKE_EXPORT int32_t RARReadHeader(RarArchive archive, RarHeaderRecord* header) {
    auto* handle = static_cast<Handle*>(archive);
    fake::Log("RARReadHeader");
    if (handle->archive.names.empty()) return 10;
    std::memset(header->memberName, 0, sizeof header->memberName);
    std::strncpy(header->memberName, handle->archive.names.front().c_str(),
                 sizeof header->memberName - 1);
    return 0;
}

FAKE_EXPORT int32_t RARProcessFile(RarArchive archive, int32_t operation, const char* destPath,
                                   const char* destName) {
    auto* handle = static_cast<Handle*>(archive);
    fake::Log("RARProcessFile op=" + std::to_string(operation) + " path=" + fake::Text(destPath) +
              " name=" + fake::Text(destName));
    if (handle->archive.Has("!fail") || !destPath) return 21;
    const std::string& name = handle->archive.names.front();
    return fake::WriteMember(std::string(destPath) + name, name) ? 0 : 21;
}

FAKE_EXPORT int32_t RARCloseArchive(RarArchive archive) {
    fake::Log("RARCloseArchive");
    delete static_cast<Handle*>(archive);
    return 0;
}
