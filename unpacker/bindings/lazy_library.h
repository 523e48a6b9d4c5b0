#pragma once
// A library loaded at its first use rather than at program start, for the
// outside libraries and packer plug-ins whose absence must cost only their
// own formats. A load that fails is tried again at the next use, so a
// library put into somelibs while the program runs is found.
#include <string>
#include <utility>

#include "qor/platform/process.h"

namespace qor::bindings {

class LazyLibrary {
public:
    explicit LazyLibrary(std::string path) : path_(std::move(path)) {}
    ~LazyLibrary();
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Loads the library unless it is loaded already; true when it is.
    bool Load();
    // The address of `name`, loading first; nullptr when the library or the
    // name is missing.
    void* Resolve(const char* name);
    // Resolves `name` into a typed entry slot; false when it is missing.
    template <typename Entry>
    bool ResolveInto(Entry& slot, const char* name) {
        slot = reinterpret_cast<Entry>(Resolve(name));
        return slot != nullptr;
    }
    // Frees the library if it is loaded; the next use loads it again.
    void Free();
    bool loaded() const { return handle_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    platform::LibraryHandle handle_ = nullptr;
};

}  // namespace qor::bindings
