// A test double of the RAR library: it logs each call with the record
// fields it received and extracts the member just read (operation 2;
// operation 0 passes over it) of a fake archive into the destination path
// under its stored name. Directive "!open N": the
// open fails with result N.
#include <cstring>
#include <string>

#include "fake_common.h"
#include "unrar_api.h"

namespace {

struct Handle {
    fake::Archive archive;
    size_t headersRead = 0;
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
    if (handle->headersRead >= handle->archive.names.size()) return 10;
    std::string name = handle->archive.names[handle->headersRead++];
    header->fileAttr = 0x20;
    if (fake::IsFolder(name)) {
        name.pop_back();
        header->fileAttr = fake::kFolderAttribute;
    }
    std::memset(header->memberName, 0, sizeof header->memberName);
    std::strncpy(header->memberName, name.c_str(), sizeof header->memberName - 1);
    return 0;
}

FAKE_EXPORT int32_t RARProcessFile(RarArchive archive, int32_t operation, const char* destPath,
                                   const char* destName) {
    auto* handle = static_cast<Handle*>(archive);
    fake::Log("RARProcessFile op=" + std::to_string(operation) + " path=" + fake::Text(destPath) +
              " name=" + fake::Text(destName));
    if (operation == 0) return 0;
    if (handle->archive.Has("!fail") || !destPath || handle->headersRead == 0) return 21;
    const std::string& name = handle->archive.names[handle->headersRead - 1];
    return fake::WriteMember(std::string(destPath) + name, name) ? 0 : 21;
}

FAKE_EXPORT int32_t RARCloseArchive(RarArchive archive) {
    fake::Log("RARCloseArchive");
    delete static_cast<Handle*>(archive);
    return 0;
}
