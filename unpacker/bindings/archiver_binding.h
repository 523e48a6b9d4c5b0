#pragma once
// One binding to a library of the common archiver API family: the library
// is loaded by path, every entry point resolved by name (prefix + suffix),
// and a missing one answers with a "PANIC!!" box instead of crashing. Its
// one job for the unpacker is ExtractFirst: extract an archive's first
// member into a folder and report that member's name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bindings/member_record.h"
#include "qor/platform/process.h"
#include "qor/platform/window.h"

namespace qor::bindings {

using platform::HWND;

// An entry point: suffix after the prefix ("" is the command entry) and the
// number of 32-bit arguments it takes.
struct ArchiverEntry {
    std::string_view suffix;
    int argumentCount;
};
// The 41 entries every member resolves, in resolution order.
const std::vector<ArchiverEntry>& CommonArchiverEntries();

// What differs between the members of the family.
struct ArchiverProfile {
    std::string module;         // binding module name, e.g. "morl32"
    std::string libraryPath;    // e.g. "somelibs\\MORL32.DLL", beside the program
    std::string prefix;         // e.g. "Morl"
    std::string stubSuffix;     // e.g. ": LHA.DLL not loaded"
    std::string commandFormat;  // three "%s": archive, destination, member
    bool preDelete = true;      // delete an existing target before extracting
    // The command writes the member without its stored folders, so it lands
    // under the file part of its name.
    bool extractsWithoutFolders = false;
    std::vector<ArchiverEntry> extraEntries;  // resolved after the common ones
};

// Replaces the three "%s" of `format`, in order, by the texts as they are.
std::string FormatCommandLine(std::string_view format, std::string_view archive,
                              std::string_view dest, std::string_view member);

// A stored member name as the member argument of a command line, where the
// library reads it as one pattern and nothing else: a '"' or a control byte
// would end the quoted argument and a leading '-', '/' or '!' would make it a
// switch (a log file to create anywhere) or a response file to read, so
// each of them becomes the wildcard '?', which still matches the name.
std::string MemberArgument(std::string_view stored);

class ArchiverBinding {
public:
    using ArchiveHandle = void*;

    explicit ArchiverBinding(ArchiverProfile profile);
    ~ArchiverBinding();
    ArchiverBinding(const ArchiverBinding&) = delete;
    ArchiverBinding& operator=(const ArchiverBinding&) = delete;

    // Loads the library and resolves every entry; whatever is missing keeps
    // its stub. Binding again first releases.
    void Bind();
    void Release();

    const ArchiverProfile& profile() const { return profile_; }
    bool loaded() const { return library_ != nullptr; }
    std::size_t entryCount() const { return slots_.size(); }
    bool isBound(std::string_view suffix) const;

    // The four entries the unpacker calls. A missing one shows its stub box
    // and answers 0.
    ArchiveHandle OpenArchive(HWND owner, const std::string& path, uint32_t mode);
    int FindFirst(ArchiveHandle archive, const char* pattern, MemberRecord& record);
    int CloseArchive(ArchiveHandle archive);
    int Command(HWND owner, const std::string& commandLine, char* output, uint32_t outputSize);

    // The member-enumeration callback, asked by the library before it writes
    // each member. Optional entries: when the library lacks them nothing is
    // shown and the setter answers false.
    using EnumMembersProc = int (*)(void* record);
    bool SetEnumMembersProc(EnumMembersProc proc);
    void ClearEnumMembersProc();

    // Opens the archive, reads its first member's record and closes it
    // again. The results are not examined: a failure leaves the record
    // zeroed, so its name is empty.
    MemberRecord ReadFirstMember(HWND owner, const std::string& archive);
    // The same for the first member that is a file: folders (a name ending
    // in a separator, or the folder bit of the library's attributes) and
    // links are passed over with FindNext where the library has it. Zeroed
    // when no member is a file.
    MemberRecord ReadFirstFileMember(HWND owner, const std::string& archive);

    // Extracts the archive's first member that is a file into `dest` (which
    // ends in a backslash); returns the name it landed under, relative to
    // `dest`, empty on failure.
    std::string ExtractFirst(HWND owner, const std::string& archive, const std::string& dest);

private:
    struct Slot {
        std::string name;  // full name: prefix + suffix
        void* address = nullptr;
    };
    void* Resolved(std::string_view suffix) const;
    // Whether the member just found is no file of its own. Asks only
    // entries the library has, so no stub box appears.
    bool IsFolderOrLink(ArchiveHandle archive, const MemberRecord& record);
    // Shows "<name><stub suffix>." under "PANIC!!" and answers 0.
    int NotLoadedStub(std::string_view suffix) const;

    ArchiverProfile profile_;
    platform::LibraryHandle library_ = nullptr;
    std::vector<Slot> slots_;
};

// A member name the unpacker may join to the destination for deleting or
// renaming: relative, with no component ".", ".." or of dots and blanks
// alone.
bool IsContainedName(std::string_view name);

// Deletes a file about to be replaced, clearing its read-only attribute
// first; failures are ignored.
void RemoveExistingTarget(const std::string& path);

// The binding of a module's profile: made and bound once, at first use.
template <const ArchiverProfile& (*ProfileOf)()>
ArchiverBinding& BindingOf() {
    static ArchiverBinding binding(ProfileOf());
    static const bool bound = (binding.Bind(), true);
    (void)bound;
    return binding;
}

}  // namespace qor::bindings
