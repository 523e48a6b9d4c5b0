#include "bindings/Kelt32.h"

#include "bindings/arj_member_name.h"
#include "bindings/output_path_watch.h"
#include "qor/platform/fs.h"

namespace qor::bindings::Kelt32 {
namespace {

// The command answers with the number of members that failed or were
// skipped, so a CRC error whose file the user kept is not a success.
constexpr const char* kErrorCountSwitch = " -htc";
// A first member that goes on in the next volume is followed through the
// set; volumes that are there are taken without a question each, a missing
// one is asked for.
constexpr const char* kVolumeSwitches = " -v -jyv+";

}  // namespace

const ArchiverProfile& Profile() {
    static const ArchiverProfile profile = [] {
        ArchiverProfile p;
        p.module = "Kelt32";
        p.libraryPath = "somelibs\\Kelt32J.DLL";
        p.prefix = "Kelt";
        p.stubSuffix = ": Kelt.DLL not loaded";
        p.commandFormat = "e \"%s\" \"%s\" \"%s\"";
        // The enumeration callback tells where the member landed.
        p.extraEntries = {{"SetLangueSpecified", 1}, {"SetCP", 1},
                          {"SetEnumMembersProc", 1}, {"ClearEnumMembersProc", 0}};
        return p;
    }();
    return profile;
}

ArchiverBinding& Binding() { return BindingOf<Profile>(); }

std::string ExtractFirstWith(ArchiverBinding& binding, HWND owner, const std::string& archive,
                             const std::string& dest) {
    const MemberRecord record = binding.ReadFirstMember(owner, archive);
    const std::string stored = record.FileName();
    // "e" writes the member straight into the destination under the file
    // part of its stored name: an older file there is replaced. (A name
    // from a UNIX host has its folders cleaned into the name, so the library
    // tells the part it writes, and that file is removed before it looks.)
    const std::string expected = FileNamePart(stored);
    const auto removeOlder = [&dest](const std::string& outputPath) {
        const std::string part = FileNamePart(outputPath);
        if (IsContainedName(part)) RemoveExistingTarget(dest + part);
    };
    removeOlder(expected);

    std::string commandLine =
        FormatCommandLine(binding.profile().commandFormat, archive, dest, MemberArgument(stored));
    commandLine += kErrorCountSwitch;
    if (record.ContinuesOnNextVolume()) commandLine += kVolumeSwitches;
    int result = 0;
    std::string outputPath;
    {
        OutputPathWatch watch(binding, removeOlder);
        result = binding.Command(owner, commandLine, nullptr, 0);
        outputPath = watch.firstOutputPath();
    }
    if (result != 0 || stored.empty()) return {};

    // The name the file has: the library says where it wrote it; a library
    // that cannot say wrote the file part of the stored name.
    const std::string landed = outputPath.empty() ? expected : FileNamePart(outputPath);
    if (!IsContainedName(landed)) return {};
    // Give it its UTF-8 name, replacing an older file of that name.
    const std::string name = MemberNameToUtf8(landed, record.OsType());
    if (name == landed || !IsContainedName(name)) return landed;
    RemoveExistingTarget(dest + name);
    platform::MoveFile(dest + landed, dest + name);
    return name;
}

std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest) {
    return ExtractFirstWith(Binding(), owner, archive, dest);
}

}  // namespace qor::bindings::Kelt32
