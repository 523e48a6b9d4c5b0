/*
 * Sets up Yz1.DLL's profile once and reaches its binding through BindingOf<Profile>. No rule field
 * is set here, so the profile keeps the defaults of ArchiverProfile.
 */
#include "bindings/unyz1.h"

namespace qor::bindings::unyz1 {

const ArchiverProfile& Profile() {
    static const ArchiverProfile profile = [] {
        ArchiverProfile p;
        p.module = "unyz1";
        p.libraryPath = "somelibs\\Yz1.DLL";
        p.prefix = "Yz1";
        p.stubSuffix = ": YZ!.DLL not loaded";
        p.commandFormat = "x -n -r -a -o \"%s\" \"%s\" \"%s\"";
        return p;
    }();
    return profile;
}

ArchiverBinding& Binding() { return BindingOf<Profile>(); }

std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest) {
    return Binding().ExtractFirst(owner, archive, dest);
}

}  // namespace qor::bindings::unyz1
