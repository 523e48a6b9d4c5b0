#pragma once
// The host of one packer plug-in: the plug-in is loaded at its first use
// and its five entry points resolved by name; a plug-in that is missing or
// lacks one of them fails only its own formats. ExtractFirst opens the
// archive, reads the first header, extracts that member and closes again.
#include <string>

#include "bindings/lazy_library.h"
#include "wcxhead.h"

namespace qor::bindings {

// How a wrapper hands the destination to the plug-in's extract call. A
// full target path is the destination folder followed by the member name.
enum class DestinationPassing {
    EmptyPathFullTarget,   // path: an empty text; name: the full target path
    FolderPathFullTarget,  // path: the destination folder; name: the full target path
    FolderPathMemberName,  // path: the destination folder; name: the member name
    NoPathFullTarget,      // path: none (a null address); name: the full target path
};

struct PluginProfile {
    std::string module;       // wrapper module name, e.g. "wr7zipwcx"
    std::string libraryPath;  // e.g. "somelibs\\7zip.wcx", beside the program
    DestinationPassing passing;
    // Whether binding also registers the progress callback with handle 0.
    bool registersAtBind = true;
};

class WcxPlugin {
public:
    explicit WcxPlugin(PluginProfile profile);

    // Loads the plug-in unless done, resolves the five entry points and,
    // the first time they are all there, registers the callback with
    // handle 0. True when the plug-in can be called.
    bool Bind();
    const PluginProfile& profile() const { return profile_; }

    // Extracts the archive's first member into `dest` (ending in a
    // backslash); returns the member's name relative to `dest`, empty on
    // failure. Raises nothing.
    std::string ExtractFirst(const std::string& archive, const std::string& dest);

private:
    PluginProfile profile_;
    LazyLibrary library_;
    WcxOpenArchiveFn openArchive_ = nullptr;
    WcxReadHeaderFn readHeader_ = nullptr;
    WcxProcessFileFn processFile_ = nullptr;
    WcxCloseArchiveFn closeArchive_ = nullptr;
    WcxSetProcessDataProcFn setProcessDataProc_ = nullptr;
};

// The callback every wrapper registers: it shows nothing and always goes on.
int32_t WCX_CALL PluginProgress(const char* name, int32_t size);

}  // namespace qor::bindings
