/*
 * Binds one archiver library's entry points by name and routes the unpacker's few calls through
 * them. The constructor makes one slot per entry, the common table first and then the profile's
 * extras; Bind loads the library and fills the slots, and Release empties them and frees it. Each
 * wrapper looks up its slot by suffix on every call and shows the stub box when the slot is empty.
 * ExtractFirst chains these steps: read the first file member's name, delete an older target,
 * format the command line with the escaped name, then run it.
 */
#include "bindings/archiver_binding.h"

#include <utility>

#include "bindings/arj_member_name.h"
#include "qor/platform/fs.h"
#include "qor/platform/path_components.h"
#include "qor/platform/ui.h"

namespace qor::bindings {
namespace {

using CommandFn = int (*)(HWND, const char*, char*, uint32_t);
using OpenArchiveFn = void* (*)(HWND, const char*, uint32_t);
using FindFirstFn = int (*)(void*, const char*, void*);
using FindNextFn = int (*)(void*, void*);
using GetAttributeFn = int (*)(void*);
using CloseArchiveFn = int (*)(void*);
using SetEnumMembersProcFn = int (*)(ArchiverBinding::EnumMembersProc);
using ClearEnumMembersProcFn = int (*)();

constexpr std::string_view kCommandEntry = "";

}  // namespace

const std::vector<ArchiverEntry>& CommonArchiverEntries() {
    // Built once, on the first call; this order is the order in which slots are created and
    // resolved.
    static const std::vector<ArchiverEntry> entries = {
        {"GetVersion", 0},        {"GetSubVersion", 0},       {"GetRunning", 0},
        {"GetBackGroundMode", 0}, {"SetBackGroundMode", 1},   {"GetCursorMode", 0},
        {"SetCursorMode", 1},     {"GetCursorInterval", 0},   {"SetCursorInterval", 1},
        {"", 4},                  {"CheckArchive", 2},        {"ConfigDialog", 3},
        {"GetFileCount", 1},      {"OpenArchive", 3},         {"CloseArchive", 1},
        {"FindFirst", 3},         {"FindNext", 2},            {"GetArcFileName", 3},
        {"GetArcFileSize", 1},    {"GetArcOriginalSize", 1},  {"GetArcCompressedSize", 1},
        {"GetArcRatio", 1},       {"GetArcDate", 1},          {"GetArcTime", 1},
        {"GetArcOSType", 1},      {"GetFileName", 3},         {"GetMethod", 3},
        {"GetOriginalSize", 1},   {"GetCompressedSize", 1},   {"GetRatio", 1},
        {"GetDate", 1},           {"GetTime", 1},             {"GetWriteTime", 1},
        {"GetAccessTime", 1},     {"GetCreateTime", 1},       {"GetCRC", 1},
        {"GetAttribute", 1},      {"GetOSType", 1},           {"QueryFunctionList", 1},
        {"SetOwnerWindow", 1},    {"ClearOwnerWindow", 0},
    };
    return entries;
}

// Copies `format` byte by byte and puts archive, dest and member in place of the first three "%s",
// in that order. A later "%s" or a lone '%' stays literal, and nothing is quoted here: "x %s %s"
// with "a", "b", "c" gives "x a b".
std::string FormatCommandLine(std::string_view format, std::string_view archive,
                              std::string_view dest, std::string_view member) {
    const std::string_view args[] = {archive, dest, member};
    std::string line;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 3) {
            line += args[next++];
            ++i;
        } else {
            line += format[i];
        }
    }
    return line;
}

// The length never changes; "-x\"y" becomes "-x?y" in the loop and then "?x?y" at the leading
// dash.
std::string MemberArgument(std::string_view stored) {
    std::string arg(stored);
    for (char& c : arg)
        if (c == '"' || static_cast<unsigned char>(c) < 0x20) c = '?';
    if (!arg.empty() && (arg[0] == '-' || arg[0] == '/' || arg[0] == '!')) arg[0] = '?';
    return arg;
}

bool IsContainedName(std::string_view name) {
    // A ':' as the second byte marks a drive, as in "C:" or "C:name", and is refused before
    // splitting; an empty name would be the destination itself.
    if (name.empty() || (name.size() >= 2 && name[1] == ':')) return false;
    const platform::SplitPath split =
        platform::SplitPathComponents(name, platform::kWindowsRoots | platform::kDeviceRoot);
    if (split.root != platform::RootKind::None) return false;
    // Empty components, such as one left by a doubled separator, pass; only the special kinds stop
    // the name.
    for (const platform::PathComponent& c : split.components) {
        // ".", ".." and what Windows reads as one of them name the
        // destination or a folder above it, never a member.
        if (c.kind != platform::ComponentKind::Normal && c.kind != platform::ComponentKind::Empty) return false;
    }
    return true;
}

// Slot names are prefix plus suffix, so "Bga" and "OpenArchive" give "BgaOpenArchive". The extras
// follow the 41 common entries.
ArchiverBinding::ArchiverBinding(ArchiverProfile profile) : profile_(std::move(profile)) {
    for (const auto& entry : CommonArchiverEntries())
        slots_.push_back({profile_.prefix + std::string(entry.suffix), nullptr});
    for (const auto& entry : profile_.extraEntries)
        slots_.push_back({profile_.prefix + std::string(entry.suffix), nullptr});
}

ArchiverBinding::~ArchiverBinding() { Release(); }

void ArchiverBinding::Bind() {
    // Releases first, so binding again frees the old module and drops its addresses.
    Release();
    library_ = platform::LoadLibrary(profile_.libraryPath);
    if (!library_) return;
    // One by one: a missing name keeps its stub and does not stop the rest.
    for (auto& slot : slots_) slot.address = platform::GetProcAddress(library_, slot.name.c_str());
}

void ArchiverBinding::Release() {
    for (auto& slot : slots_) slot.address = nullptr;
    if (library_) platform::FreeLibrary(library_);
    library_ = nullptr;
}

// Searches linearly on every call, and the first slot with a matching name wins; an unknown suffix
// gives null, the same as an unresolved one.
void* ArchiverBinding::Resolved(std::string_view suffix) const {
    const std::string name = profile_.prefix + std::string(suffix);
    for (const auto& slot : slots_)
        if (slot.name == name) return slot.address;
    return nullptr;
}

bool ArchiverBinding::isBound(std::string_view suffix) const { return Resolved(suffix) != nullptr; }

// With prefix "Bga" and stub suffix ": BGA.DLL not loaded", a missing FindFirst shows
// "BgaFindFirst: BGA.DLL not loaded." and returns 0.
int ArchiverBinding::NotLoadedStub(std::string_view suffix) const {
    platform::MessageBoxRequest box;
    box.owner = 0;
    box.text = profile_.prefix + std::string(suffix) + profile_.stubSuffix + ".";
    box.caption = "PANIC!!";
    box.flags = platform::MB_OK | platform::MB_ICONSTOP;
    platform::Ui().messageBox(box);
    return 0;
}

ArchiverBinding::ArchiveHandle ArchiverBinding::OpenArchive(HWND owner, const std::string& path,
                                                            uint32_t mode) {
    auto fn = reinterpret_cast<OpenArchiveFn>(Resolved("OpenArchive"));
    // The stub's 0 becomes a null handle, and FindFirst and CloseArchive then receive it.
    if (!fn) return reinterpret_cast<ArchiveHandle>(static_cast<uintptr_t>(NotLoadedStub("OpenArchive")));
    return fn(owner, path.c_str(), mode);
}

int ArchiverBinding::FindFirst(ArchiveHandle archive, const char* pattern, MemberRecord& record) {
    auto fn = reinterpret_cast<FindFirstFn>(Resolved("FindFirst"));
    if (!fn) return NotLoadedStub("FindFirst");
    return fn(archive, pattern, record.data());
}

int ArchiverBinding::CloseArchive(ArchiveHandle archive) {
    auto fn = reinterpret_cast<CloseArchiveFn>(Resolved("CloseArchive"));
    if (!fn) return NotLoadedStub("CloseArchive");
    return fn(archive);
}

// The library's result is passed through unchanged; the callers here pass no output buffer and
// treat nonzero as failure.
int ArchiverBinding::Command(HWND owner, const std::string& commandLine, char* output,
                             uint32_t outputSize) {
    auto fn = reinterpret_cast<CommandFn>(Resolved(kCommandEntry));
    if (!fn) return NotLoadedStub(kCommandEntry);
    return fn(owner, commandLine.c_str(), output, outputSize);
}

// True only when the entry exists and returns nonzero; a missing entry shows no stub box.
bool ArchiverBinding::SetEnumMembersProc(EnumMembersProc proc) {
    auto fn = reinterpret_cast<SetEnumMembersProcFn>(Resolved("SetEnumMembersProc"));
    return fn && fn(proc) != 0;
}

void ArchiverBinding::ClearEnumMembersProc() {
    if (auto fn = reinterpret_cast<ClearEnumMembersProcFn>(Resolved("ClearEnumMembersProc"))) fn();
}

// Uses mode 0 and pattern "*.*", and ignores every return code.
MemberRecord ArchiverBinding::ReadFirstMember(HWND owner, const std::string& archive) {
    ArchiveHandle handle = OpenArchive(owner, archive, 0);
    MemberRecord record;
    FindFirst(handle, "*.*", record);
    CloseArchive(handle);
    return record;
}

// A trailing separator decides without asking the library. Otherwise the current member's
// attributes are read, and -1 or a missing entry counts as a file.
bool ArchiverBinding::IsFolderOrLink(ArchiveHandle archive, const MemberRecord& record) {
    const std::string name = record.FileName();
    if (!name.empty() && platform::IsSeparator(name.back())) return true;
    auto fn = reinterpret_cast<GetAttributeFn>(Resolved("GetAttribute"));
    if (!fn) return false;
    const int attributes = fn(archive);
    constexpr int kNotAFile = platform::FILE_ATTRIBUTE_DIRECTORY | 0x400;  // 0x400: a link
    return attributes != -1 && (attributes & kNotAFile) != 0;
}

// Each skipped member's record is reset before FindNext fills it. A nonzero FindNext, or having no
// FindNext at all, ends the scan with a zeroed record, so an archive that holds only folders gives
// an empty name.
MemberRecord ArchiverBinding::ReadFirstFileMember(HWND owner, const std::string& archive) {
    ArchiveHandle handle = OpenArchive(owner, archive, 0);
    MemberRecord record;
    FindFirst(handle, "*.*", record);
    auto next = reinterpret_cast<FindNextFn>(Resolved("FindNext"));
    while (!record.FileName().empty() && IsFolderOrLink(handle, record)) {
        record = MemberRecord();
        if (!next || next(handle, record.data()) != 0) {
            record = MemberRecord();
            break;
        }
    }
    CloseArchive(handle);
    return record;
}

void RemoveExistingTarget(const std::string& path) {
    // The entry itself goes (a link, not what it points at); only a
    // read-only file refuses, and loses that attribute first.
    if (platform::DeleteFile(path) || platform::GetLastError() != 5 || !platform::FileExists(path)) return;
    const uint32_t attributes = platform::GetFileAttributes(path);
    // Only the read-only bit is cleared and the other attributes are kept; the second delete's
    // result is ignored.
    if (attributes != platform::INVALID_FILE_ATTRIBUTES &&
        (attributes & platform::FILE_ATTRIBUTE_READONLY))
        platform::SetFileAttributes(path, attributes & ~platform::FILE_ATTRIBUTE_READONLY);
    platform::DeleteFile(path);
}

std::string ArchiverBinding::ExtractFirst(HWND owner, const std::string& archive,
                                          const std::string& dest) {
    // With extractsWithoutFolders, a stored "docs\\a.txt" lands as "a.txt"; otherwise it keeps
    // "docs\\a.txt".
    const std::string stored = ReadFirstFileMember(owner, archive).FileName();
    const std::string landed = profile_.extractsWithoutFolders ? FileNamePart(stored) : stored;
    // Only a name that stays inside the destination is ever deleted there.
    if (profile_.preDelete && IsContainedName(landed)) RemoveExistingTarget(dest + landed);

    const std::string commandLine =
        FormatCommandLine(profile_.commandFormat, archive, dest, MemberArgument(stored));
    // Any nonzero command result is failure; an empty stored name still gives an empty result
    // after a successful command.
    if (Command(owner, commandLine, nullptr, 0) != 0) return {};
    return landed;
}

}  // namespace qor::bindings
