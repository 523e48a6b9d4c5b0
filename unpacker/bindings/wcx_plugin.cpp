/*
 * Hosts one packer plug-in through five entry points that Bind resolves from a library loaded at
 * first use, and uses them to take the first file member out of an archive. Bind must succeed
 * before any entry point is called, and ExtractFirst calls it itself. ExtractFirst then uses a
 * single handle in a fixed order: open, read headers and skip until a file member, one extract,
 * and close. The profile decides whether the progress callback is also registered at bind time,
 * and how the destination is split between the path and name arguments of the extract call.
 */
#include "bindings/wcx_plugin.h"

#include <utility>

#include "bindings/archiver_binding.h"
#include "bindings/arj_member_name.h"
#include "bindings/member_target.h"

namespace qor::bindings {

// Ignores both arguments and returns 1 on every call, so no operation is ever stopped from here.
int32_t WCX_CALL PluginProgress(const char*, int32_t) { return 1; }

WcxPlugin::WcxPlugin(PluginProfile profile)
    : profile_(std::move(profile)), library_(profile_.libraryPath) {}

bool WcxPlugin::Bind() {
    // The data-proc pointer is stored only after a full bind, so its presence alone means every
    // entry point is resolved, and later calls return at once.
    if (setProcessDataProc_) return true;
    if (!library_.Load()) return false;
    WcxSetProcessDataProcFn setProc = nullptr;
    // Bitwise & rather than && makes every ResolveInto call run even after one fails; all is true
    // only when all five resolved.
    const bool all = library_.ResolveInto(openArchive_, WCX_ENTRY_OPEN_ARCHIVE) &
                     library_.ResolveInto(readHeader_, WCX_ENTRY_READ_HEADER) &
                     library_.ResolveInto(processFile_, WCX_ENTRY_PROCESS_FILE) &
                     library_.ResolveInto(closeArchive_, WCX_ENTRY_CLOSE_ARCHIVE) &
                     library_.ResolveInto(setProc, WCX_ENTRY_SET_PROCESS_DATA_PROC);
    if (!all) {
        // On any missing entry point the library is freed and nothing is marked bound, so a later
        // Bind starts again from Load.
        library_.Free();
        return false;
    }
    if (profile_.registersAtBind) setProc(nullptr, PluginProgress);
    setProcessDataProc_ = setProc;  // marks the plug-in bound
    return true;
}

std::string WcxPlugin::ExtractFirst(const std::string& archive, const std::string& dest) {
    if (!Bind()) return {};
    WcxOpenRecord open{};
    open.archiveName = archive.c_str();
    open.openMode = WCX_OPEN_EXTRACT;
    WcxArchive handle = openArchive_(&open);
    if (!handle) return {};
    setProcessDataProc_(handle, PluginProgress);

    std::string firstName;
    // The first member that is a file: folders and links are passed over.
    WcxHeaderRecord header{};
    int32_t read = readHeader_(handle, &header);
    // Each folder or link header is skipped through processFile_. A non-zero result from the skip
    // becomes -1 and ends the loop, as does a non-zero readHeader_ at the end of the archive.
    while (read == 0 && IsFolderOrLinkHeader(FieldText(header.memberName, sizeof header.memberName), header.fileAttr)) {
        // The record is zeroed before each read so that no text from the previous member remains
        // in it.
        header = WcxHeaderRecord{};
        read = processFile_(handle, WCX_SKIP, nullptr, nullptr) == 0 ? readHeader_(handle, &header) : -1;
    }
    if (read == 0) {
        // A stored name that would leave the destination is not extracted;
        // any other lands without its stored folders.
        const auto name = ContainedMemberName(FieldText(header.memberName, sizeof header.memberName));
        if (name) {
            const std::string landed = FileNamePart(*name);
            std::string target = dest;
            // Example: dest "C:\out" becomes "C:\out\" followed by the landed name; a dest that
            // already ends in a backslash gets no second one.
            if (target.empty() || target.back() != '\\') target += '\\';
            target += landed;
            RemoveExistingTarget(target);
            const char* path = nullptr;
            const char* member = target.c_str();
            switch (profile_.passing) {
            case DestinationPassing::EmptyPathFullTarget: path = ""; break;
            case DestinationPassing::FolderPathFullTarget: path = dest.c_str(); break;
            case DestinationPassing::FolderPathMemberName:
                path = dest.c_str();
                member = landed.c_str();
                break;
            case DestinationPassing::NoPathFullTarget: break;
            }
            // The landed name is returned only when the extract call reports 0; the handle is
            // closed on every path once the open has succeeded.
            if (processFile_(handle, WCX_EXTRACT, path, member) == 0) firstName = landed;
        }
    }
    closeArchive_(handle);
    return firstName;
}

}  // namespace qor::bindings
