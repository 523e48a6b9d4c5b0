/*
 * Drives the SQX library through a record of thirteen entry points that Load() fills and Unload()
 * clears. The wrappers turn an unbound entry into nothing or -1. ExtractFirstWith() lists the
 * archive with "*.*" and takes the first entry's file part. If that name is plain and every folder
 * text fits, it deletes an old file of that name and extracts with a mask built from it. The
 * library is unloaded on every path.
 */
#include "bindings/uSQX_Ctrl.h"

#include <cstring>
#include <type_traits>

#include "bindings/archiver_binding.h"
#include "bindings/member_target.h"
#include "qor/platform/process.h"

namespace qor::bindings::uSQX_Ctrl {
namespace {

constexpr const char* kLibrary = "somelibs\\sqx.dll";

// Progress callback given to listing and extracting; it answers 1 whatever its arguments.
int32_t SQX_CALL Progress(intptr_t, intptr_t) { return 1; }

// Copies a text into a fixed field, NUL-terminated; false when it does not fit.
template <std::size_t N>
bool CopyText(char (&field)[N], const std::string& text) {
    // Text of exactly N characters is refused as well, since the NUL needs a byte; for example, N
    // 260 takes at most 259.
    if (text.size() >= N) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// Calls an entry that is bound; an unbound one does nothing and, where the
// entry has a result, yields -1.
template <typename Entry, typename... Args>
auto CallBound(Entry entry, Args... args) {
    using Result = decltype(entry(args...));
    if (!entry) {
        if constexpr (std::is_void_v<Result>) return;
        else return Result(-1);
    }
    return entry(args...);
}

}  // namespace

int Load(SqxBinding& binding, const std::string& path) {
    binding = SqxBinding{};
    binding.library = platform::LoadLibrary(path);
    if (!binding.library) return -1;
    bool all = true;
    auto resolve = [&binding, &all](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
            platform::GetProcAddress(binding.library, name));
        // Every name is tried even after a miss; the record counts as bound only when all thirteen
        // resolved.
        all = all && slot != nullptr;
    };
    resolve(binding.initFileList, "SqxInitFileList");
    resolve(binding.doneFileList, "SqxDoneFileList");
    resolve(binding.addFileList, "SqxAddFileList");
    resolve(binding.initArcFileList, "SqxInitArcFileList");
    resolve(binding.doneArcFileList, "SqxDoneArcFileList");
    resolve(binding.addArchiveComment, "SqxAddArchiveComment");
    resolve(binding.addFileComments, "SqxAddFileComments");
    resolve(binding.addFiles, "SqxAddFiles");
    resolve(binding.extractFiles, "SqxExtractFiles");
    resolve(binding.testFiles, "SqxTestFiles");
    resolve(binding.deleteFiles, "SqxDeleteFiles");
    resolve(binding.listFiles, "SqxListFiles");
    resolve(binding.repairFiles, "SqxRepairFiles");
    if (all) return 0;
    // A partial set is not kept: the library is freed and the record zeroed.
    Unload(binding);
    return -1;
}

void Unload(SqxBinding& binding) {
    if (binding.library) platform::FreeLibrary(binding.library);
    binding = SqxBinding{};
}

void InitFileList(const SqxBinding& binding, SqxMaskList& masks) {
    CallBound(binding.initFileList, &masks);
}
void AddFileList(const SqxBinding& binding, const char* mask, SqxMaskList& masks) {
    CallBound(binding.addFileList, mask, &masks);
}
void DoneFileList(const SqxBinding& binding, SqxMaskList& masks) {
    CallBound(binding.doneFileList, &masks);
}
void InitArcFileList(const SqxBinding& binding, SqxEntryList& entries) {
    CallBound(binding.initArcFileList, &entries);
}
void DoneArcFileList(const SqxBinding& binding, SqxEntryList& entries) {
    CallBound(binding.doneArcFileList, &entries);
}
int32_t ListFiles(const SqxBinding& binding, const std::string& archive, SqxMaskList& masks,
                  SqxEntryList& entries, SqxArchiveInfo& info, SqxOptions& options) {
    return CallBound(binding.listFiles, archive.c_str(), &masks, &entries, &info, &options,
                     Progress, intptr_t{0});
}
int32_t ExtractFiles(const SqxBinding& binding, const std::string& archive, SqxMaskList& masks,
                     SqxOptions& options) {
    return CallBound(binding.extractFiles, archive.c_str(), &masks, &options, Progress, intptr_t{0});
}

std::string MemberFileName(const std::string& stored) {
    // For example, "dir\sub\a.txt" gives "a.txt", and "C:a.txt" gives "a.txt". A '/' is kept, and
    // the plain-name test later rejects it.
    const std::size_t cut = stored.find_last_of("\\:");
    return cut == std::string::npos ? stored : stored.substr(cut + 1);
}

std::string ExtractFirstWith(const std::string& libraryPath, const std::string& archive,
                             const std::string& dest, const std::string& tempDir) {
    SqxBinding binding;
    Load(binding, libraryPath);  // a failed load leaves every wrapper idle
    SqxMaskList masks{};
    InitFileList(binding, masks);
    AddFileList(binding, "*.*", masks);
    SqxEntryList entries{};
    InitArcFileList(binding, entries);
    SqxOptions options{};
    options.size = sizeof options;
    options.value8 = 0;
    SqxArchiveInfo info{};
    ListFiles(binding, archive, masks, entries, info, options);
    // With nothing bound, entries stays zero-initialised, so this branch also covers a failed
    // load.
    if (!entries.first) {
        DoneArcFileList(binding, entries);
        DoneFileList(binding, masks);
        Unload(binding);
        return {};
    }
    // The name is copied out before DoneArcFileList; the entry list is not read after that.
    const std::string name = MemberFileName(FieldText(entries.first->name, sizeof entries.first->name));
    DoneArcFileList(binding, entries);
    DoneFileList(binding, masks);

    // The file part names a file in the destination itself; one made of
    // dots (or nothing) would name the folder or its parent, and one with a
    // '/' a folder below it, so such a name is not extracted.
    const bool plain = ContainedMemberName(name) == name;
    // Both destination fields get the same folder. The && chain stops copying at the first field
    // that does not fit, and any such field stops extraction.
    const bool fits = CopyText(options.tempDir, tempDir) && CopyText(options.destFolder, dest) &&
                CopyText(options.destFolder2, dest);
    if (plain && fits) {
        // An old file of the name would make a run that extracts nothing
        // look like a success.
        RemoveExistingTarget(dest + name);
        InitFileList(binding, masks);
        // The mask is the name with a leading "*", for example "*a.txt" for a first member stored
        // as "dir\a.txt". Every member the library matches to it is extracted.
        AddFileList(binding, ("*" + name).c_str(), masks);
        ExtractFiles(binding, archive, masks, options);
        DoneFileList(binding, masks);
    }
    Unload(binding);
    // A failed listing, a name that is not plain or a folder text too long gives empty text.
    // Otherwise the name returns whatever ExtractFiles answered.
    return plain && fits ? name : std::string();
}

std::string ExtractFirst(const std::string& archive, const std::string& dest,
                         const std::string& tempDir) {
    // The library path starts at the program's folder, so the current directory plays no part.
    return ExtractFirstWith(platform::ProgramDirectory() + kLibrary, archive, dest, tempDir);
}

}  // namespace qor::bindings::uSQX_Ctrl
