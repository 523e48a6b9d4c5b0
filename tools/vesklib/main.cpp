// vesklib: packs files into a .vesklib archive, unpacks every member of one,
// or lists its members.
//
//   vesklib pack ARCHIVE FILE...
//   vesklib unpack [--threads N] ARCHIVE DEST
//   vesklib list ARCHIVE
//
// One line per member as it is done; the exit status tells whether anything
// failed (see Usage). Ctrl-C stops and removes the file being written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bwt/parallel_expander.h"
#include "commands.h"
#include "qor/platform/break_signal.h"

namespace {

const char kUsage[] =
    "Usage: vesklib pack ARCHIVE FILE...\n"
    "       vesklib unpack [--threads N] ARCHIVE DEST\n"
    "       vesklib list ARCHIVE\n"
    "\n"
    "pack    makes the archive ARCHIVE (replacing a file of that name) from the\n"
    "        FILEs, in the order given; each is stored under its file name alone\n"
    "        with its date, time and attributes, in blocks of at most 409,600\n"
    "        bytes. A FILE that cannot be read is skipped and reported.\n"
    "unpack  writes every member of ARCHIVE into the folder DEST (made if\n"
    "        missing), replacing existing files, with the stored date, time and\n"
    "        attributes. A name that would lead outside DEST is skipped, and so is\n"
    "        a member whose data overlaps that of a member before it. A member\n"
    "        that fails (damaged, CRC does not match, cannot be written) is\n"
    "        reported and its file removed; the others are still unpacked.\n"
    "        --threads N  expand up to N blocks at once (default: one for each\n"
    "        processor; 1 expands one block after another)\n"
    "list    shows each member's block count, date, time, attributes and name.\n"
    "\n"
    "An argument \"--\" ends the options, so that FILE may start with '-'.\n"
    "\n"
    "Exit status:\n"
    "  0    everything was done\n"
    "  1    a file or member was skipped or failed (cannot read, create or write,\n"
    "       unsafe name, shared data, CRC does not match); what went wrong is said\n"
    "       on standard error\n"
    "  2    the archive could not be made or read (damaged, not a .vesklib\n"
    "       archive), or the command line was wrong\n"
    "  130  interrupted by Ctrl-C; the file being written is removed\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool options = true;
    int threads = qor::bwt::DefaultExpandThreads();
    for (int i = 1; i < argc; ++i) {
        if (options && (std::strcmp(argv[i], "--threads") == 0 || std::strncmp(argv[i], "--threads=", 10) == 0)) {
            const char* value = argv[i][9] == '=' ? argv[i] + 10 : (i + 1 < argc ? argv[++i] : "");
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || n < 1 || n > 64) {
                std::fprintf(stderr, "vesklib: --threads takes a number from 1 to 64\n\n");
                std::fputs(kUsage, stderr);
                return vesklib_tool::kExitError;
            }
            threads = static_cast<int>(n);
            continue;
        }
        if (options && std::strcmp(argv[i], "--") == 0) {
            options = false;
            continue;
        }
        if (options && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) {
            std::fputs(kUsage, stdout);
            return vesklib_tool::kExitOk;
        }
        args.emplace_back(argv[i]);
    }
    const std::string command = args.empty() ? "" : args[0];
    const bool fits = (command == "pack" && args.size() >= 3) || (command == "unpack" && args.size() == 3) ||
                      (command == "list" && args.size() == 2);
    if (!fits) {
        std::fputs(kUsage, stderr);
        return vesklib_tool::kExitError;
    }
    qor::platform::CatchBreakSignal();
    if (command == "pack") return vesklib_tool::Pack(args[1], {args.begin() + 2, args.end()});
    if (command == "unpack") return vesklib_tool::Unpack(args[1], args[2], threads);
    return vesklib_tool::List(args[1]);
}
