/*
 * Describes the Bga library: its DLL path, the "Bga" prefix, the stub text and an "x" command
 * line, with deleting an existing target turned off. Binding binds it at first use, and
 * ExtractFirst uses the shared ArchiverBinding::ExtractFirst.
 */
#include "bindings/bga32.h"

namespace qor::bindings::bga32 {

const ArchiverProfile& Profile() {
    static const ArchiverProfile profile = [] {
        ArchiverProfile p;
        p.module = "bga32";
        p.libraryPath = "somelibs\\Bga32.DLL";
        p.prefix = "Bga";
        p.stubSuffix = ": BGA.DLL not loaded";
        p.commandFormat = "x -n -r -a -o \"%s\" \"%s\" \"%s\"";
        // This member leaves an existing target alone before extracting.
        p.preDelete = false;
        return p;
    }();
    return profile;
}

ArchiverBinding& Binding() { return BindingOf<Profile>(); }

std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest) {
    return Binding().ExtractFirst(owner, archive, dest);
}

}  // namespace qor::bindings::bga32
