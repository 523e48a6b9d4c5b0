/*
 * Keeps the four common-archiver libraries as one table of profiles and one binding per member.
 * Profiles() builds the table on its first call, and Profile() picks a row by the enum's value, so
 * the enum order and the row order must match. Binding() makes a member's binding from its profile
 * and binds it on first request. Later calls return that same object. ExtractFirst() goes through
 * Binding(), so an extraction binds a member that nothing bound before.
 */
#include "bindings/common_archivers.h"

#include <array>
#include <optional>

namespace qor::bindings {
namespace {

ArchiverProfile MakeProfile(const char* module, const char* library, const char* prefix, const char* stub,
                            const char* command) {
    ArchiverProfile p;
    p.module = module;
    p.libraryPath = library;
    p.prefix = prefix;
    p.stubSuffix = stub;
    p.commandFormat = command;
    return p;
}

const std::array<ArchiverProfile, 4>& Profiles() {
    // The lambda runs once. Rows stay in enum order (morl32, unyz1, bga32, tar32), which the index
    // casts below rely on.
    static const std::array<ArchiverProfile, 4> profiles = [] {
        std::array<ArchiverProfile, 4> p{
            MakeProfile("morl32", "somelibs\\MORL32.DLL", "Morl", ": LHA.DLL not loaded", "e /mn \"%s\" \"%s\" \"%s\""),
            MakeProfile("unyz1", "somelibs\\Yz1.DLL", "Yz1", ": YZ!.DLL not loaded", "x -n -r -a -o \"%s\" \"%s\" \"%s\""),
            MakeProfile("bga32", "somelibs\\Bga32.DLL", "Bga", ": BGA.DLL not loaded", "x -n -r -a -o \"%s\" \"%s\" \"%s\""),
            MakeProfile("tar32", "somelibs\\tar32.DLL", "Tar", ": TAR32.DLL not loaded",
                        "-x --display-dialog=0 --use-directory=0 \"%s\" \"%s\" \"%s\""),
        };
        // These commands write the member without its stored folders.
        p[static_cast<size_t>(CommonArchiver::morl32)].extractsWithoutFolders = true;
        p[static_cast<size_t>(CommonArchiver::tar32)].extractsWithoutFolders = true;
        // This member leaves an existing target alone before extracting.
        p[static_cast<size_t>(CommonArchiver::bga32)].preDelete = false;
        return p;
    }();
    return profiles;
}

}  // namespace

const ArchiverProfile& Profile(CommonArchiver which) { return Profiles()[static_cast<size_t>(which)]; }

// Each binding lives until the program ends, which frees its library.
ArchiverBinding& Binding(CommonArchiver which) {
    static std::array<std::optional<ArchiverBinding>, 4> bindings;
    std::optional<ArchiverBinding>& binding = bindings[static_cast<size_t>(which)];
    if (!binding) {
        binding.emplace(Profile(which));
        binding->Bind();
    }
    return *binding;
}

std::string ExtractFirst(CommonArchiver which, HWND owner, const std::string& archive, const std::string& dest) {
    return Binding(which).ExtractFirst(owner, archive, dest);
}

}  // namespace qor::bindings
