/*
 * Helpers that tools share around their destination folder: paths shown in messages in native
 * form, creating the folder with a printed error on failure, and the exit taken on Ctrl-C.
 */
#include "destination.h"

#include <cstdio>

#include "exit_status.h"
#include "qor/platform/fs.h"

namespace qor::tools {

std::string Shown(const std::string& path) { return platform::NativePath(path); }

bool MakeDestination(const Tool& tool, const std::string& folder) {
    if (platform::ForceDirectories(folder)) return true;
    std::fprintf(stderr, "%s: cannot create %s\n", tool.name, Shown(folder).c_str());
    return false;
}

int Interrupted(const Tool& tool, const std::string& partialFile) {
    // An empty name means no file was being written.
    if (!partialFile.empty()) platform::DeleteFile(partialFile);
    // Lines already printed to standard output come out before the interrupt note.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: interrupted\n", tool.name);
    return kExitInterrupted;
}

}  // namespace qor::tools
