#pragma once
// Binding to the RAR extraction library "somelibs\unrar.dll", loaded at its
// first use; a library that is missing or lacks one of its four entry
// points fails only RAR archives.
#include <string>
#include <utility>

#include "bindings/lazy_library.h"
#include "unrar_api.h"

namespace qor::bindings::unrar {

// The texts of the library's open results, empty for a code it has none for.
std::string OpenResultText(uint32_t openResult);

class RarLibrary {
public:
    explicit RarLibrary(std::string path) : library_(std::move(path)) {}
    // Loads the library and resolves its entry points; true when all are there.
    bool Bind();
    // Extracts the archive's first member into `dest` (ending in a
    // backslash) and returns its name there, in UTF-8; empty on failure,
    // after an error box when the library could not open the archive.
    std::string ExtractFirst(const std::string& archive, const std::string& dest);

private:
    LazyLibrary library_;
    RarOpenArchiveFn openArchive_ = nullptr;
    RarReadHeaderFn readHeader_ = nullptr;
    RarProcessFileFn processFile_ = nullptr;
    RarCloseArchiveFn closeArchive_ = nullptr;
};

// The module's library.
RarLibrary& Library();
std::string ExtractFirst(const std::string& archive, const std::string& dest);

}  // namespace qor::bindings::unrar
