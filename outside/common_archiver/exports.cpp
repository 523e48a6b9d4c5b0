// The exports of one stand-in library of the common archiver API family,
// every name made of the library's prefix (ARCHIVER_PREFIX, set by the
// build) and a suffix of the family. Built once per library.
#include <cstdint>
#include <mutex>
#include <new>
#include <string>

#include "Kelt32J.h"
#include "common_archiver/archiver_library.h"
#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"

// The two-level paste lets ARCHIVER_PREFIX expand before joining. With a prefix Foo,
// ENTRY(GetVersion) becomes FooGetVersion.
#define ARCHIVER_CAT2(a, b) a##b
#define ARCHIVER_CAT(a, b) ARCHIVER_CAT2(a, b)
#define ENTRY(suffix) ARCHIVER_CAT(ARCHIVER_PREFIX, suffix)
// C linkage keeps the names unmangled, and default visibility exports them even when the build
// hides symbols by default.
#define EXPORT extern "C" __attribute__((visibility("default")))

using qor::outside::ArchiveHandle;

namespace {

constexpr WORD kVersion = 100;  // 1.00
// QueryFunctionList answers true for numbers 0 to 40.
constexpr int kFunctionCount = 41;

// One operation at a time, as every library of the family runs.
std::mutex running;
bool busy = false;
// These mode settings are only stored and returned by their getters and setters.
bool backgroundMode = false;
bool cursorMode = false;
WORD cursorInterval = 80;

// Only the constructor that finds the flag clear sets it, and only that instance clears it on
// exit. A refused caller therefore never ends another caller's run. The mutex makes the test and
// the set one step.
struct Busy {
    bool entered = false;
    Busy() {
        std::lock_guard<std::mutex> lock(running);
        if (!busy) busy = entered = true;
    }
    ~Busy() {
        if (!entered) return;
        std::lock_guard<std::mutex> lock(running);
        busy = false;
    }
};

ArchiveHandle* Handle(HARC archive) { return static_cast<ArchiveHandle*>(archive); }
// Gives null when there is no handle or no member has been found yet, so each getter falls back to
// its all-ones value.
const qor::outside::EntryInfo* Member(HARC archive) {
    return archive && Handle(archive)->haveMember() ? &Handle(archive)->member() : nullptr;
}
uint32_t Clamp32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(v); }

qor::platform::DosDateTime DosStamp(int64_t seconds) {
    qor::platform::DosDateTime stamp = 0;
    // When there is no time or conversion fails, all ones are returned, so both the date half and
    // the time half read 0xFFFF.
    return seconds != 0 && qor::platform::UnixToDosDateTime(seconds, stamp) ? stamp : 0xFFFFFFFFu;
}

}  // namespace

EXPORT WORD ENTRY(GetVersion)() { return kVersion; }
EXPORT WORD ENTRY(GetSubVersion)() { return 0; }
EXPORT BOOL ENTRY(GetRunning)() { return busy ? 1 : 0; }
EXPORT BOOL ENTRY(GetBackGroundMode)() { return backgroundMode; }
EXPORT BOOL ENTRY(SetBackGroundMode)(BOOL mode) { backgroundMode = mode != 0; return 1; }
EXPORT BOOL ENTRY(GetCursorMode)() { return cursorMode; }
EXPORT BOOL ENTRY(SetCursorMode)(BOOL mode) { cursorMode = mode != 0; return 1; }
EXPORT WORD ENTRY(GetCursorInterval)() { return cursorInterval; }
EXPORT BOOL ENTRY(SetCursorInterval)(WORD interval) { cursorInterval = interval; return 1; }

// The command entry is named by the prefix alone. Exceptions are turned into family codes here so
// none cross the C boundary: bad_alloc becomes a memory error, and anything else becomes broken
// data.
EXPORT int ARCHIVER_PREFIX(HWND, const char* commandLine, char* output, DWORD size) {
    Busy guard;
    if (!guard.entered) return KELT_ERROR_ALREADY_RUNNING;
    if (!commandLine) return KELT_ERROR_COMMAND_NAME;
    try {
        return qor::outside::RunArchiverCommand(commandLine, output, size);
    } catch (const std::bad_alloc&) {
        return KELT_ERROR_ENOUGH_MEMORY;
    } catch (...) {
        return KELT_ERROR_BROKEN_DATA;
    }
}

EXPORT BOOL ENTRY(CheckArchive)(const char* path, int) {
    if (!path) return 0;
    ArchiveHandle handle;
    // An archive counts as valid only when it opens and a full walk of its members ends without
    // damage. The second argument is ignored.
    return handle.Open(path) && handle.fileCount() >= 0 ? 1 : 0;
}

EXPORT int ENTRY(ConfigDialog)(HWND, char*, int) { return KELT_ERROR_NOT_SUPPORT; }

EXPORT int ENTRY(GetFileCount)(const char* path) {
    if (!path) return -1;
    ArchiveHandle handle;
    return handle.Open(path) ? handle.fileCount() : -1;
}

EXPORT HARC ENTRY(OpenArchive)(HWND, const char* path, DWORD) {
    if (!path) return nullptr;
    // The caller owns the heap handle from here until CloseArchive deletes it. A failed open
    // deletes it at once.
    auto* handle = new (std::nothrow) ArchiveHandle;
    if (!handle) return nullptr;
    if (!handle->Open(path)) {
        delete handle;
        return nullptr;
    }
    return handle;
}

EXPORT int ENTRY(CloseArchive)(HARC archive) {
    if (!archive) return KELT_ERROR_HARC_ISNOT_OPENED;
    delete Handle(archive);
    return 0;
}

EXPORT int ENTRY(FindFirst)(HARC archive, const char* pattern, KeltMemberRecord* record) {
    if (!archive) return KELT_ERROR_HARC_ISNOT_OPENED;
    try {
        // A null pattern means every member, and any exception is reported as a memory error.
        return Handle(archive)->FindFirst(pattern ? pattern : "*.*", record);
    } catch (...) {
        return KELT_ERROR_ENOUGH_MEMORY;
    }
}

EXPORT int ENTRY(FindNext)(HARC archive, KeltMemberRecord* record) {
    if (!archive) return KELT_ERROR_HARC_ISNOT_OPENED;
    try {
        return Handle(archive)->FindNext(record);
    } catch (...) {
        return KELT_ERROR_ENOUGH_MEMORY;
    }
}

EXPORT int ENTRY(GetArcFileName)(HARC archive, char* buffer, int size) {
    if (!archive || size <= 0) return KELT_ERROR_HARC_ISNOT_OPENED;
    // The path is cut to fit `size`. A size of 0 or less gets the same code as a null handle.
    qor::outside::CopyText(Handle(archive)->path(), buffer, uint32_t(size));
    return 0;
}

EXPORT DWORD ENTRY(GetArcFileSize)(HARC archive) {
    if (!archive) return 0xFFFFFFFFu;
    const auto found = qor::platform::StatFile(Handle(archive)->path());
    // Gives the file's size on disk, clamped to 32 bits, or all ones when it cannot be read.
    return found ? Clamp32(found->size) : 0xFFFFFFFFu;
}

// What the stand-ins do not keep about an archive as a whole.
EXPORT DWORD ENTRY(GetArcOriginalSize)(HARC) { return 0xFFFFFFFFu; }
EXPORT DWORD ENTRY(GetArcCompressedSize)(HARC) { return 0xFFFFFFFFu; }
EXPORT WORD ENTRY(GetArcRatio)(HARC) { return 0xFFFF; }
EXPORT WORD ENTRY(GetArcDate)(HARC) { return 0xFFFF; }
EXPORT WORD ENTRY(GetArcTime)(HARC) { return 0xFFFF; }
EXPORT UINT ENTRY(GetArcOSType)(HARC) { return 0xFFFFFFFFu; }

EXPORT int ENTRY(GetFileName)(HARC archive, char* buffer, int size) {
    const auto* m = Member(archive);
    if (!m || size <= 0) return KELT_ERROR_NOT_SEARCH_MODE;
    qor::outside::CopyText(m->name, buffer, uint32_t(size));
    return 0;
}

EXPORT int ENTRY(GetMethod)(HARC archive, char* buffer, int size) {
    if (!Member(archive) || size <= 0) return KELT_ERROR_NOT_SEARCH_MODE;
    // No compression method is known, so an empty string is returned.
    qor::outside::CopyText("", buffer, uint32_t(size));
    return 0;
}

EXPORT DWORD ENTRY(GetOriginalSize)(HARC archive) {
    const auto* m = Member(archive);
    // An unknown size reads as all ones, and sizes above 4 GiB are clamped to 0xFFFFFFFF.
    return m && m->sizeKnown ? Clamp32(m->size) : 0xFFFFFFFFu;
}
EXPORT DWORD ENTRY(GetCompressedSize)(HARC) { return 0xFFFFFFFFu; }
EXPORT WORD ENTRY(GetRatio)(HARC) { return 0xFFFF; }
EXPORT WORD ENTRY(GetDate)(HARC archive) {
    const auto* m = Member(archive);
    // Date and time come from the same DOS stamp: the date is the high half and the time the low
    // half.
    return m ? WORD(DosStamp(m->modified) >> 16) : 0xFFFF;
}
EXPORT WORD ENTRY(GetTime)(HARC archive) {
    const auto* m = Member(archive);
    return m ? WORD(DosStamp(m->modified)) : 0xFFFF;
}
// UTC seconds since 1970, as the family's 32-bit time getters answer.
EXPORT DWORD ENTRY(GetWriteTime)(HARC archive) {
    const auto* m = Member(archive);
    // Truncated to 32 bits. A member with no known time gives 0.
    return m ? DWORD(m->modified) : 0xFFFFFFFFu;
}
// Access and creation times both report the write time.
EXPORT DWORD ENTRY(GetAccessTime)(HARC archive) { return ENTRY(GetWriteTime)(archive); }
EXPORT DWORD ENTRY(GetCreateTime)(HARC archive) { return ENTRY(GetWriteTime)(archive); }
EXPORT DWORD ENTRY(GetCRC)(HARC) { return 0xFFFFFFFFu; }
EXPORT int ENTRY(GetAttribute)(HARC archive) {
    return Member(archive) ? int(Handle(archive)->Attributes()) : -1;
}
EXPORT UINT ENTRY(GetOSType)(HARC) { return 0xFFFFFFFFu; }

// Answers true for any function number below the count.
EXPORT BOOL ENTRY(QueryFunctionList)(int function) { return function >= 0 && function < kFunctionCount ? 1 : 0; }
// The owner window is accepted but not kept.
EXPORT BOOL ENTRY(SetOwnerWindow)(HWND) { return 1; }
EXPORT BOOL ENTRY(ClearOwnerWindow)() { return 1; }
