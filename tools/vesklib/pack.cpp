// vesklib pack: a new archive from the files named, one line per file.
#include <cstdio>
#include <exception>

#include "bwt/archive_writer.h"
#include "commands.h"
#include "qor/platform/break_signal.h"
#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"

namespace vesklib_tool {

namespace {

// Keeps what follows the last '/' or '\': "dir/sub\a.txt" gives "a.txt". A path with no separator
// is returned whole, and a trailing separator gives an empty name.
std::string FileNamePart(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Converts the last-write time to a DOS stamp; a time that cannot be converted gets the fixed
// fallback instead of failing the file.
uint32_t DosStampOf(const qor::platform::FindData& found) {
    qor::platform::DosDateTime dos = 0;
    if (!qor::platform::UnixToDosDateTime(qor::platform::FileTimeToUnix(found.times.write), dos)) {
        qor::platform::UnixToDosDateTime(315532800 + 12 * 3600, dos);  // 1980-01-01 near noon, the earliest stamp
    }
    return dos;
}

// Read-only, hidden and system as the file has them, and the archive bit
// that Windows sets on every file written.
uint32_t StoredAttributes(const std::string& path) {
    namespace p = qor::platform;
    // Every other attribute, the directory bit among them, is dropped before the archive bit is
    // added.
    const uint32_t kept = p::FILE_ATTRIBUTE_READONLY | p::FILE_ATTRIBUTE_HIDDEN | p::FILE_ATTRIBUTE_SYSTEM;
    return (p::GetFileAttributes(path) & kept) | p::FILE_ATTRIBUTE_ARCHIVE;
}

}  // namespace

// A file that is skipped adds one to failures but does not stop the archive. On an exception the
// partial archive is deleted and kExitError returned; on Ctrl-C, Finish is skipped and Interrupted
// removes the archive.
int Pack(const std::string& archive, const std::vector<std::string>& files) {
    int failures = 0;
    try {
        qor::bwt::TArchiveWriter writer(archive);
        // Full paths are compared, so "./a.vesklib" and "a.vesklib" are both recognised as the
        // archive being written.
        const std::string archiveItself = qor::platform::GetFullPathName(archive);
        // Passed to AddMember so that a long file stops mid-read on Ctrl-C.
        auto goOn = [] { return !qor::platform::BreakSignaled(); };
        for (const std::string& path : files) {
            const auto found = qor::platform::StatFile(path);
            const bool itself = qor::platform::GetFullPathName(path) == archiveItself;
            // "the archive itself" is tested first, so that case gets its own message even though
            // StatFile finds the file.
            if (!found || itself || (found->attributes & qor::platform::FILE_ATTRIBUTE_DIRECTORY)) {
                std::fprintf(stderr, "vesklib: %s: %s, skipped\n", Shown(path).c_str(),
                             itself ? "the archive itself" : found ? "a folder" : "cannot be read");
                ++failures;
                continue;
            }
            qor::platform::File file;
            // StatFile can succeed while opening for reading fails, so the open is checked
            // separately.
            if (!file.open(path, qor::platform::File::Read, qor::platform::File::OpenExisting)) {
                std::fprintf(stderr, "vesklib: %s: cannot be read, skipped\n", Shown(path).c_str());
                ++failures;
                continue;
            }
            auto source = [&file](uint8_t* buffer, size_t size) { return file.read(buffer, size); };
            const bool added =
                writer.AddMember(FileNamePart(path), DosStampOf(*found), StoredAttributes(path), source, goOn);
            // Ctrl-C is tested before the result, so a member cut short by goOn is not reported as
            // a read error.
            if (qor::platform::BreakSignaled()) break;
            if (!added) {
                std::fprintf(stderr, "vesklib: %s: read error, skipped\n", Shown(path).c_str());
                ++failures;
                continue;
            }
            std::printf("%s\n", Shown(path).c_str());
            std::fflush(stdout);
        }
        if (!qor::platform::BreakSignaled()) writer.Finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vesklib: %s: %s\n", Shown(archive).c_str(), e.what());
        // An archive left without Finish is removed rather than kept half-written.
        qor::platform::DeleteFile(archive);
        return kExitError;
    }
    if (qor::platform::BreakSignaled()) return qor::tools::Interrupted(kVesklib, archive);
    // Only the count of skipped files decides between 1 and 0.
    return failures ? kExitFailures : kExitOk;
}

}  // namespace vesklib_tool
