#pragma once
// The host side shared by the fuzz targets: the library loaded as a host
// loads it, a private scratch tree, a user interface that nobody answers,
// and the checks made after every input.
//
// Each input runs in the same fresh tree (ROOT/in for archives, ROOT/out
// for the destination, ROOT/tmp as the temporary folder, ROOT/reg for the
// settings), with the file guard watching every library call. After the
// input: no call left running, no file handle left open, the current folder
// unchanged (writes relative to it are outside the allowed folders), nothing in ROOT but those folders. Every few inputs the input
// runs a second time and must give the same record (results, output text,
// questions, files written): one input must never change the next.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Kelt32J.h"

namespace kelt_fuzz {

#define KELT_FUZZ_FUNCTIONS(X)                                                                             \
    X(Kelt) X(KeltW) X(KeltGetRunning) X(KeltGetLastError) X(KeltSetOwnerWindowEx64)                        \
    X(KeltSetEnumMembersProc64) X(KeltCheckArchive) X(KeltGetFileCount) X(KeltGetFileCountW)                \
    X(KeltOpenArchive) X(KeltOpenArchiveW) X(KeltOpenArchive2) X(KeltCloseArchive) X(KeltFindFirst)         \
    X(KeltFindFirstW) X(KeltFindNext) X(KeltFindNextW) X(KeltGetArcFileName) X(KeltGetArcFileNameW)         \
    X(KeltGetArcFileSize) X(KeltGetArcFileSizeEx) X(KeltGetArcOriginalSize) X(KeltGetArcOriginalSizeEx)     \
    X(KeltGetArcCompressedSize) X(KeltGetArcCompressedSizeEx) X(KeltGetArcRatio) X(KeltGetArcDate)          \
    X(KeltGetArcTime) X(KeltGetArcCreateTimeEx) X(KeltGetArcAccessTimeEx) X(KeltGetArcWriteTimeEx)         \
    X(KeltGetArcCreateTimeEx2) X(KeltGetArcWriteTimeEx2) X(KeltGetArcOSType) X(KeltIsSFXFile)              \
    X(KeltGetArcReadSize) X(KeltGetArcReadSizeEx) X(KeltGetFileName) X(KeltGetFileNameW) X(KeltGetMethod)  \
    X(KeltGetMethodW) X(KeltGetOriginalSize) X(KeltGetOriginalSizeEx) X(KeltGetCompressedSize)             \
    X(KeltGetCompressedSizeEx) X(KeltGetRatio) X(KeltGetDate) X(KeltGetTime) X(KeltGetWriteTime)           \
    X(KeltGetCreateTime) X(KeltGetAccessTime) X(KeltGetWriteTimeEx) X(KeltGetCreateTimeEx)                 \
    X(KeltGetAccessTimeEx) X(KeltGetCRC) X(KeltGetAttribute) X(KeltGetAttributes) X(KeltGetOSType)         \
    X(KeltExtractMem) X(KeltExtractMemW) X(KeltSetOutputProc) X(KeltGetCommandFailures)

// The library's functions, resolved by name after loading it.
struct Library {
#define KELT_FUZZ_SLOT(name) decltype(&::name) name = nullptr;
    KELT_FUZZ_FUNCTIONS(KELT_FUZZ_SLOT)
#undef KELT_FUZZ_SLOT
};
const Library& Lib();

// The folders of the scratch tree (absolute, with a trailing '/').
const std::string& InDir();
const std::string& OutDir();

// One input being run: what it did goes into `record`.
struct Input {
    const uint8_t* data;
    size_t size;
    std::string record;

    // Writes `bytes` as ROOT/in/NAME; returns the full path.
    std::string archive(const std::string& name, std::string_view bytes);
    // Runs a command line through Kelt (or KeltW) under the file guard and
    // checks that its output text stayed within the bound of the input's
    // size. Returns the result.
    int command(const std::string& line, bool wide = false);
    // Calls `f` under the file guard, naming it `what` in a finding.
    template <class F>
    auto guarded(const char* what, F&& f) -> decltype(f());
    // Notes a line in the record.
    void note(const std::string& line) { record += line; record += '\n'; }
};

void GuardBeginCall(const char* what);
void GuardEndCall();

template <class F>
auto Input::guarded(const char* what, F&& f) -> decltype(f()) {
    GuardBeginCall(what);
    struct End {
        ~End() { GuardEndCall(); }
    } end;
    return f();
}

// Quotes a path for a command line.
std::string Quote(const std::string& path);

// Once per process, from LLVMFuzzerInitialize with libFuzzer's arguments:
// the scratch tree, the environment, the user interface, the library and
// its callbacks.
void Setup(int argc, char** argv);

// The driver of every target: sets up once, then runs `body` for the input
// with the checks around it (and again, now and then, to compare).
int Drive(const uint8_t* data, size_t size, void (*body)(Input&));

}  // namespace kelt_fuzz
