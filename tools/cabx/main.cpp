// cabx: extracts every file of a cabinet, and of the cabinets of its set
// that the cabinet's folders continue into, with the stored folders, into a
// destination folder, through the form's cabinet component.
#include <cstdio>
#include <optional>
#include <string>

#include "cab/cab_exceptions.h"
#include "cab/cab_kit.h"
#include "cab/fdi_error_text.h"
#include "console/command_line.h"
#include "console/destination.h"
#include "console/exit_status.h"
#include "qor/platform/break_signal.h"
#include "qor/platform/member_path.h"

namespace {

using qor::tools::kExitError;
using qor::tools::kExitFailures;
using qor::tools::kExitOk;
using qor::tools::Shown;

// This text is printed for --help, and its first line alone is the synopsis WrongCommandLine
// shows, since the next line is not indented.
const char kUsage[] =
    "Usage: cabx ARCHIVE DEST\n"
    "Extracts every file of the cabinet ARCHIVE into the folder DEST (created\n"
    "when missing), with the folders stored in the cabinet. When the cabinet's\n"
    "last folder continues into the next cabinet of its set, that cabinet is\n"
    "read from the same folder, and so on to the end of the set. One line per\n"
    "file as it is written; existing files are overwritten.\n"
    "\n"
    "A stored name that would lead outside DEST is skipped, and so is a file\n"
    "whose data overlap those of an earlier file of its folder. A file that\n"
    "continues from an earlier cabinet is reported: start from the first\n"
    "cabinet of the set to extract it. A file that cannot be written whole\n"
    "(a damaged cabinet, a full disk) is removed and extraction stops.\n"
    "\n"
    "Exit status:\n"
    "  0    every file was extracted\n"
    "  1    some file was skipped or failed\n"
    "  2    the cabinet could not be read, or the command line was wrong\n"
    "  130  interrupted by Ctrl-C; the file being written is removed\n";

constexpr qor::tools::Tool kCabx{"cabx", kUsage};

}  // namespace

int main(int argc, char** argv) {
    // No options are known, so any word starting with '-' other than "-", "--", -h and --help is
    // an error; help is checked first and wins over it.
    const qor::tools::Arguments args = qor::tools::ReadArguments(argc, argv, {});
    if (args.help) return qor::tools::ShowHelp(kCabx);
    if (!args.error.empty()) return qor::tools::WrongCommandLine(kCabx, args.error);
    if (args.operands.size() != 2)
        return qor::tools::WrongCommandLine(kCabx, args.operands.size() < 2 ? "ARCHIVE and DEST are needed"
                                                                            : "too many arguments");
    const std::string& archivePath = args.operands[0];
    const std::string& dest = args.operands[1];
    // Installed before anything is written, so a Ctrl-C during extraction can be recognised after
    // Extract returns.
    qor::platform::CatchBreakSignal();
    // MakeDestination has already printed why it failed.
    if (!qor::tools::MakeDestination(kCabx, dest)) return kExitError;

    qor::cab::TCabKit kit;
    // Creates the stored folders under BaseDirectory and keeps each file's stored path.
    kit.ExtractOptions = qor::cab::eoCreateDirs | qor::cab::eoRestorePath;
    kit.BaseDirectory = dest;
    try {
        // A cabinet that cannot be opened gives its exception text and exit status 2.
        kit.OpenCabinet(archivePath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cabx: %s: %s\n", archivePath.c_str(), e.what());
        return kExitError;
    }

    int failures = 0;
    // Files continued from an earlier cabinet are reported before extraction starts, and each one
    // counts as a failure.
    for (int i = 0; i < kit.Count(); ++i) {
        if (!kit.Items(i).Partial) continue;
        std::fprintf(stderr, "cabx: %s: continues from an earlier cabinet, not extracted\n",
                     kit.Items(i).FileName.c_str());
        ++failures;
    }
    // Returning nullopt skips the file. A name with no target inside dest, or one whose target
    // ends in a backslash and so has no file name, is reported and counted.
    auto choose = [&](const std::string& stored) -> std::optional<std::string> {
        auto target = qor::platform::JoinInsideDestination(dest, stored);
        if (!target || target->back() == '\\') {
            std::fprintf(stderr, "cabx: %s: the name leads outside %s, skipped\n", stored.c_str(), Shown(dest).c_str());
            ++failures;
            return std::nullopt;
        }
        return target;
    };
    // Flushing after each line makes the lines appear as files are written, even when output goes
    // to a pipe.
    auto done = [](const std::string&, const std::string& target) {
        std::printf("%s\n", Shown(target).c_str());
        std::fflush(stdout);
    };
    // Called for a file whose data overlap an earlier file's; it is counted, so the exit status
    // becomes 1.
    auto refused = [&](const std::string& stored) {
        std::fprintf(stderr, "cabx: %s: its data overlap those of another file, refused\n", stored.c_str());
        ++failures;
    };
    qor::cab::TCabArchive::Failure failure;
    if (!kit.Archive()->Extract(choose, {}, done, &failure, refused)) {
        // An interrupt is checked first, so Ctrl-C gives status 130 rather than an extraction
        // error.
        if (qor::platform::BreakSignaled()) return qor::tools::Interrupted(kCabx);
        const std::string file = failure.unfinished.empty() ? "" : Shown(failure.unfinished) + " removed, ";
        // An exception's own text wins; otherwise the reason comes from the FDI error code of the
        // archive.
        const std::string why =
            failure.thrown.empty() ? qor::cab::FdiErrorText(kit.Archive()->Error().erfOper) : failure.thrown;
        std::fprintf(stderr, "cabx: %s: extraction stopped, %s%s\n", archivePath.c_str(), file.c_str(),
                     why.c_str());
        return kExitFailures;
    }
    // Status 1 if any partial, skipped or refused file was counted, otherwise 0.
    return failures ? kExitFailures : kExitOk;
}
