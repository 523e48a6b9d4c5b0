#include "bindings/unrar.h"

#include <cstring>

#include "bindings/archiver_binding.h"
#include "bindings/member_target.h"
#include "qor/platform/codepage.h"
#include "qor/platform/ui.h"

namespace qor::bindings::unrar {
namespace {

// The records live as long as the program and serve every call; each call
// sets again every field it relies on.
RarOpenRecord gOpen;
RarHeaderRecord gHeader;
char gComment[256];
constexpr uint32_t kCommentSize = 255;
constexpr std::size_t kDestinationBufferSize = 260;

void ShowOpenFailure(uint32_t openResult) {
    platform::MessageBoxRequest box;
    box.text = "Сбой при распаковке архива: " + OpenResultText(openResult) + "!";
    box.caption = "Ошибка";
    box.flags = platform::MB_OK | platform::MB_ICONSTOP;
    platform::Ui().messageBox(box);
}

}  // namespace

std::string OpenResultText(uint32_t openResult) {
    switch (openResult) {
    case RAR_ERROR_NO_MEMORY: return "Не достаточно памяти.";
    case RAR_ERROR_BAD_DATA: return "Заголовок архива испорчен.";
    case RAR_ERROR_BAD_ARCHIVE: return "Архив имеет несовместимый формат.";
    case RAR_ERROR_OPEN: return "Файл не может быть открыт.";
    default: return {};
    }
}

bool RarLibrary::Bind() {
    if (closeArchive_) return true;
    if (!library_.Load()) return false;
    RarCloseArchiveFn close = nullptr;
    const bool all = library_.ResolveInto(openArchive_, RAR_ENTRY_OPEN_ARCHIVE) &
                     library_.ResolveInto(readHeader_, RAR_ENTRY_READ_HEADER) &
                     library_.ResolveInto(processFile_, RAR_ENTRY_PROCESS_FILE) &
                     library_.ResolveInto(close, RAR_ENTRY_CLOSE_ARCHIVE);
    if (!all) {
        library_.Free();
        return false;
    }
    closeArchive_ = close;  // marks the library bound
    return true;
}

std::string RarLibrary::ExtractFirst(const std::string& archive, const std::string& dest) {
    if (!Bind()) return {};
    gOpen.openResult = RAR_OPEN_RESULT_UNSET;
    gOpen.openMode = RAR_OPEN_EXTRACT;
    gOpen.archiveName = archive.c_str();
    gOpen.commentBuffer = gComment;
    gOpen.commentBufferSize = kCommentSize;
    RarArchive handle = openArchive_(&gOpen);
    if (gOpen.openResult != 0) {
        ShowOpenFailure(gOpen.openResult);
        return {};
    }
    std::string firstName;
    char destination[kDestinationBufferSize] = {};
    // A folder the buffer cannot hold is not cut short into another one.
    int32_t read = dest.size() < kDestinationBufferSize ? readHeader_(handle, &gHeader) : -1;
    // The first member that is a file: folders and links are passed over.
    while (read == 0 && IsFolderOrLinkHeader(FieldText(gHeader.memberName, sizeof gHeader.memberName), gHeader.fileAttr)) {
        read = processFile_(handle, RAR_SKIP, nullptr, nullptr) == 0 ? readHeader_(handle, &gHeader) : -1;
    }
    if (read == 0) {
        std::memcpy(destination, dest.data(), dest.size());
        const std::string stored = FieldText(gHeader.memberName, sizeof gHeader.memberName);
        const std::string ansi = platform::OemToUtf8(stored).value_or(stored);
        // The library writes the member under its stored name, so a name
        // that would leave the destination is not extracted at all.
        if (const auto name = ContainedMemberName(ansi)) {
            RemoveExistingTarget(dest + *name);
            if (processFile_(handle, RAR_EXTRACT, destination, nullptr) == 0) firstName = *name;
        }
    }
    closeArchive_(handle);
    return firstName;
}

RarLibrary& Library() {
    static RarLibrary library("somelibs\\unrar.dll");
    return library;
}

std::string ExtractFirst(const std::string& archive, const std::string& dest) {
    return Library().ExtractFirst(archive, dest);
}

}  // namespace qor::bindings::unrar
