#include "bindings/UnAceV2.h"

#include <cstring>

#include "bindings/archiver_binding.h"
#include "bindings/member_target.h"

namespace qor::bindings::UnAceV2 {
namespace {

std::vector<std::string> gNames;
char gFileList[ACE_FILE_LIST_SIZE];  // zero until the first extraction
constexpr uint32_t kValue4 = 64;
constexpr uint32_t kValue8 = 65536;

int32_t ACE_CALL Notify(const AceNotification* notification) {
    if (notification && notification->kind == ACE_NOTIFY_MEMBER && notification->member &&
        notification->member->name)
        gNames.emplace_back(notification->member->name);
    return 0;
}

}  // namespace

const std::vector<std::string>& ReportedNames() { return gNames; }
const char* FileList() { return gFileList; }

bool AceLibrary::Bind() {
    if (extract_) return true;
    if (!library_.Load()) return false;
    AceExtractFn extract = nullptr;
    const bool all = library_.ResolveInto(initDll_, ACE_ENTRY_INIT_DLL) &
                     library_.ResolveInto(list_, ACE_ENTRY_LIST) &
                     (library_.Resolve(ACE_ENTRY_READ_ARCHIVE_DATA) != nullptr) &
                     (library_.Resolve(ACE_ENTRY_TEST) != nullptr) &
                     library_.ResolveInto(extract, ACE_ENTRY_EXTRACT);
    // A library without all five is freed and counts as not loaded.
    if (!all) {
        library_.Free();
        return false;
    }
    extract_ = extract;  // marks the library loaded
    return true;
}

std::string AceLibrary::ExtractFirst(const std::string& archive, const std::string& dest,
                                     const std::string& tempDir) {
    if (!Bind()) return {};
    // The destination buffer of the extraction record holds 255 characters.
    if (dest.size() >= ACE_FOLDER_BUFFER_SIZE) return {};
    const char empty[1] = {};

    gNames.clear();
    AceInitRecord init{};
    init.value4 = kValue4;
    init.value8 = kValue8;
    init.tempDir = tempDir.c_str();
    init.notify = Notify;
    initDll_(&init);
    AceListRecord listing{};
    listing.text0 = empty;
    listing.fileList = gFileList;
    listing.text8 = empty;
    list_(archive.c_str(), &listing);
    if (gNames.empty()) return {};

    const std::string first = gNames.front();
    gNames.clear();
    // A name the file list cannot hold whole would select another member.
    if (first.size() >= ACE_FILE_LIST_SIZE) return {};
    // The library writes the member under its stored name, so only a name
    // that already leads below the destination is handed to it; one that
    // climbs out or starts at a root, drive or share is not extracted.
    if (!LeadsBelowDestination(first)) return {};
    std::memset(gFileList, 0, sizeof gFileList);
    std::memcpy(gFileList, first.data(), first.size());
    RemoveExistingTarget(dest + *ContainedMemberName(first));

    char folder[ACE_FOLDER_BUFFER_SIZE] = {};
    char blank[ACE_FOLDER_BUFFER_SIZE] = {};
    std::memcpy(folder, dest.data(), dest.size());
    AceExtractRecord extraction{};
    extraction.text0 = empty;
    extraction.fileList = gFileList;
    extraction.text8 = empty;
    extraction.value12 = -1;
    extraction.destFolder = folder;
    extraction.value84 = 0;
    extraction.text88 = blank;
    extract_(archive.c_str(), &extraction);
    if (gNames.empty()) return {};
    // The dispatcher looks for the file under this name in the destination.
    return ContainedMemberName(gNames.front()).value_or(std::string());
}

AceLibrary& Library() {
    static AceLibrary library("somelibs\\unacev2.dll");
    return library;
}

std::string ExtractFirst(const std::string& archive, const std::string& dest,
                         const std::string& tempDir) {
    return Library().ExtractFirst(archive, dest, tempDir);
}

}  // namespace qor::bindings::UnAceV2
