#include "bindings/Kelt32.h"

namespace qor::bindings::Kelt32 {

const ArchiverProfile& Profile() {
    static const ArchiverProfile profile = [] {
        ArchiverProfile p;
        p.module = "Kelt32";
        p.libraryPath = "somelibs\\Kelt32J.DLL";
        p.prefix = "Kelt";
        p.stubSuffix = ": Kelt.DLL not loaded";
        p.commandFormat = "e \"%s\" \"%s\" \"%s\"";
        // The ARJ library writes the member under its stored OEM name.
        p.oemRename = true;
        p.extraEntries = {{"SetLangueSpecified", 1}, {"SetCP", 1}};
        return p;
    }();
    return profile;
}

ArchiverBinding& Binding() { return BindingOf<Profile>(); }

std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest) {
    return Binding().ExtractFirst(owner, archive, dest);
}

}  // namespace qor::bindings::Kelt32
