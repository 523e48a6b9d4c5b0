// A test-double packer plug-in: it logs each call with what it received
// and extracts the member just read (operation 2; operation 0 passes over
// it) of a fake archive to the name text when that is a full path, else to
// the path text joined with it. Directives: !noopen, !noheader, !fail. Built with
// FAKE_OMIT_SET_PROCESS_DATA_PROC it lacks one of its entry points.
#include <cstring>
#include <string>

#include "fake_common.h"
#include "wcxhead.h"

namespace {

WcxProcessDataProc gProc = nullptr;

struct Handle {
    fake::Archive archive;
    size_t headersRead = 0;
};

}  // namespace

#ifndef FAKE_OMIT_SET_PROCESS_DATA_PROC
FAKE_EXPORT void SetProcessDataProc(WcxArchive archive, WcxProcessDataProc proc) {
    fake::Log(std::string("SetProcessDataProc handle=") + (archive ? "open" : "0") +
              " proc=" + (proc ? "set" : "null"));
    gProc = proc;
}
#endif

FAKE_EXPORT WcxArchive OpenArchive(WcxOpenRecord* record) {
    const bool restZero = record->openResult == 0 && !record->commentBuffer &&
                          record->commentBufferSize == 0 && record->commentSize == 0 &&
                          record->commentState == 0;
    fake::Log("OpenArchive name=" + fake::Text(record->archiveName) +
              " mode=" + std::to_string(record->openMode) + " rest=" + (restZero ? "0" : "set"));
    auto* handle = new Handle;
    if (!fake::ReadArchive(record->archiveName, handle->archive) || handle->archive.Has("!noopen")) {
        delete handle;
        return nullptr;
    }
    return handle;
}

FAKE_EXPORT int32_t ReadHeader(WcxArchive archive, WcxHeaderRecord* header) {
    auto* handle = static_cast<Handle*>(archive);
    const bool zeroed = fake::AllZero(header->archiveName) && fake::AllZero(header->memberName) &&
                        fake::AllZero(header->details) && header->fileAttr == 0 && fake::AllZero(header->rest);
    fake::Log(std::string("ReadHeader zeroed=") + (zeroed ? "yes" : "no"));
    if (handle->archive.Has("!noheader") || handle->headersRead >= handle->archive.names.size()) return 10;
    std::string name = handle->archive.names[handle->headersRead++];
    if (fake::IsFolder(name)) {
        name.pop_back();
        header->fileAttr = fake::kFolderAttribute;
    }
    std::strncpy(header->memberName, name.c_str(), sizeof header->memberName - 1);
    return 0;
}

FAKE_EXPORT int32_t ProcessFile(WcxArchive archive, int32_t operation, const char* destPath,
                                const char* destName) {
    auto* handle = static_cast<Handle*>(archive);
    const int32_t goOn = gProc ? gProc(destName, 1) : -1;
    fake::Log("ProcessFile op=" + std::to_string(operation) + " path=" + fake::Text(destPath) +
              " name=" + fake::Text(destName) + " progress=" + std::to_string(goOn));
    if (operation == 0) return 0;
    if (handle->archive.Has("!fail") || !destName || handle->headersRead == 0) return 1;
    std::string target = destName;
    if (destName[0] != '/' && destPath && *destPath) {
        target = destPath;
        if (target.back() != '\\') target += '\\';
        target += destName;
    }
    return fake::WriteMember(target, handle->archive.names[handle->headersRead - 1]) ? 0 : 1;
}

FAKE_EXPORT int32_t CloseArchive(WcxArchive archive) {
    fake::Log("CloseArchive");
    delete static_cast<Handle*>(archive);
    return 0;
}
