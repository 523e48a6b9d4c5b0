/*
 * Describes tar32.DLL as a single profile made on first request. Its binding comes from
 * BindingOf<Profile>, and ExtractFirst() hands the owner window, archive and destination straight
 * to it.
 */
#include "bindings/tar32.h"

namespace qor::bindings::tar32 {

const ArchiverProfile& Profile() {
    static const ArchiverProfile profile = [] {
        ArchiverProfile p;
        p.module = "tar32";
        p.libraryPath = "somelibs\\tar32.DLL";
        p.prefix = "Tar";
        p.stubSuffix = ": TAR32.DLL not loaded";
        p.commandFormat = "-x --display-dialog=0 --use-directory=0 \"%s\" \"%s\" \"%s\"";
        // Both commands write the member without its stored folders.
        p.extractsWithoutFolders = true;
        return p;
    }();
    return profile;
}

ArchiverBinding& Binding() { return BindingOf<Profile>(); }

std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest) {
    return Binding().ExtractFirst(owner, archive, dest);
}

}  // namespace qor::bindings::tar32
