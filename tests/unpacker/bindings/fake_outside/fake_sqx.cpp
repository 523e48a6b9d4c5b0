// A test double of the SQX library: it logs each call with what it
// received. Listing puts the first member of a fake archive into the entry
// list; extracting writes every member whose name ends in a mask's text
// after its '*' into the destination under its file name. Built with
// FAKE_OMIT_REPAIR it lacks SqxRepairFiles.
#include <cstring>
#include <string>
#include <vector>

#include "fake_common.h"
#include "sqx_api.h"

namespace {

using Masks = std::vector<std::string>;

// The mask list's first word holds a pointer to the heap vector that SqxInitFileList puts there.
// It is valid only until SqxDoneFileList frees it.
Masks* MasksOf(SqxMaskList* list) { return reinterpret_cast<Masks*>(list->words[0]); }

// Logs the option fields the caller filled in, so a test can check them. A null text shows as
// null.
std::string Options(const SqxOptions* o) {
    return "size=" + std::to_string(o->size) + " 8=" + std::to_string(o->value8) +
           " temp=" + fake::Text(o->tempDir) + " folder=" + fake::Text(o->destFolder) +
           " folder2=" + fake::Text(o->destFolder2);
}

}  // namespace

FAKE_EXPORT void SqxInitFileList(SqxMaskList* list) {
    fake::Log("SqxInitFileList");
    list->words[0] = reinterpret_cast<uintptr_t>(new Masks);
}

FAKE_EXPORT void SqxAddFileList(const char* mask, SqxMaskList* list) {
    fake::Log("SqxAddFileList " + fake::Text(mask));
    MasksOf(list)->push_back(mask);
}

FAKE_EXPORT void SqxDoneFileList(SqxMaskList* list) {
    fake::Log("SqxDoneFileList");
    delete MasksOf(list);
    list->words[0] = 0;
}

// The entry list holds at most one entry. SqxListFiles allocates it and SqxDoneArcFileList deletes
// it.
FAKE_EXPORT void SqxInitArcFileList(SqxEntryList* list) {
    fake::Log("SqxInitArcFileList");
    list->first = nullptr;
}

FAKE_EXPORT void SqxDoneArcFileList(SqxEntryList* list) {
    fake::Log("SqxDoneArcFileList");
    delete list->first;
    list->first = nullptr;
}

// The progress callback is called once with (0, 0), and its answer is logged; -1 means no callback
// was given.
FAKE_EXPORT int32_t SqxListFiles(const char* archive, SqxMaskList*, SqxEntryList* entries,
                                 SqxArchiveInfo*, SqxOptions* options, SqxProgressProc progress,
                                 intptr_t reserved) {
    fake::Log("SqxListFiles " + fake::Text(archive) + " " + Options(options) +
              " progress=" + std::to_string(progress ? progress(0, 0) : -1) +
              " last=" + std::to_string(reserved));
    fake::Archive contents;
    // Directive lines do not count as members, so an archive holding only directives fails listing
    // with 1.
    if (!fake::ReadArchive(archive, contents) || contents.names.empty()) return 1;
    entries->first = new SqxArchiveEntry{};
    // The entry is value-initialised and the copy stops one byte short of the field, so the name
    // stays zero-terminated.
    std::strncpy(entries->first->name, contents.names.front().c_str(), SQX_NAME_SIZE - 1);
    return 0;
}

FAKE_EXPORT int32_t SqxExtractFiles(const char* archive, SqxMaskList* masks, SqxOptions* options,
                                    SqxProgressProc progress, intptr_t reserved) {
    fake::Log("SqxExtractFiles " + fake::Text(archive) + " " + Options(options) +
              " progress=" + std::to_string(progress ? progress(0, 0) : -1) +
              " last=" + std::to_string(reserved));
    fake::Archive contents;
    if (!fake::ReadArchive(archive, contents) || contents.Has("!silent")) return 1;
    for (const auto& name : contents.names) {
        // The file name is the text after the last '\' or ':'. With neither, npos + 1 wraps to 0
        // and the whole name is kept: "dir\a.txt" gives "a.txt", and "a.txt" stays "a.txt".
        const std::string file = name.substr(name.find_last_of("\\:") + 1);
        for (const auto& mask : *MasksOf(masks)) {
            // Only the mask's first character is dropped. For example, "*.txt" matches any name
            // ending in ".txt", and a name matched by two masks is written twice.
            const std::string tail = mask.substr(1);
            if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
                fake::WriteMember(std::string(options->destFolder) + file, name);
        }
    }
    return 0;
}

// Each of these entry points takes nothing and only logs its own name, so the library exports it
// and any call shows up in the log.
#define FAKE_UNCALLED(name) \
    FAKE_EXPORT void name() { fake::Log(#name); }
FAKE_UNCALLED(SqxAddArchiveComment)
FAKE_UNCALLED(SqxAddFileComments)
FAKE_UNCALLED(SqxAddFiles)
FAKE_UNCALLED(SqxTestFiles)
FAKE_UNCALLED(SqxDeleteFiles)
#ifndef FAKE_OMIT_REPAIR
FAKE_UNCALLED(SqxRepairFiles)
#endif
