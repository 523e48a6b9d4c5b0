/*
 * Gives MORL32.DLL a profile, built once on the first call to Profile(), and a binding obtained
 * through BindingOf<Profile>. ExtractFirst() forwards to that binding, so an extraction before
 * start-up binding binds the library itself.
 */
#include "bindings/morl32.h"

namespace qor::bindings::morl32 {

const ArchiverProfile& Profile() {
    static const ArchiverProfile profile = [] {
        ArchiverProfile p;
        p.module = "morl32";
        p.libraryPath = "somelibs\\MORL32.DLL";
        p.prefix = "Morl";
        p.stubSuffix = ": LHA.DLL not loaded";
        p.commandFormat = "e /mn \"%s\" \"%s\" \"%s\"";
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

}  // namespace qor::bindings::morl32
