#pragma once
// Binding to the ACE extraction library "somelibs\unacev2.dll", loaded at
// its first use. The library counts as loaded only when it exports all five
// entry points; otherwise nothing is ever called in it and ACE archives
// fail without a message.
#include <string>
#include <utility>
#include <vector>

#include "bindings/lazy_library.h"
#include "unacev2_api.h"

namespace qor::bindings::UnAceV2 {

class AceLibrary {
public:
    explicit AceLibrary(std::string path) : library_(std::move(path)) {}
    bool Bind();
    // Lists the archive to learn its first member, then extracts exactly
    // that member into `dest` (ending in a backslash). Returns the first
    // name the library reported while extracting, relative to `dest`;
    // empty when nothing was listed or reported. `tempDir` is the
    // library's temporary folder.
    std::string ExtractFirst(const std::string& archive, const std::string& dest,
                             const std::string& tempDir);

private:
    LazyLibrary library_;
    AceInitDllFn initDll_ = nullptr;
    AceListFn list_ = nullptr;
    AceExtractFn extract_ = nullptr;
};

// The names the library reported since the list was last emptied.
const std::vector<std::string>& ReportedNames();
// The process-wide file list: the name of the member last extracted, kept
// between calls.
const char* FileList();

AceLibrary& Library();
std::string ExtractFirst(const std::string& archive, const std::string& dest,
                         const std::string& tempDir);

}  // namespace qor::bindings::UnAceV2
