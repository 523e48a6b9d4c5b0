// vesklib: packs files into a .vesklib archive, unpacks every member of one,
// or lists its members.
//
//   vesklib pack ARCHIVE FILE...
//   vesklib unpack [--threads N] ARCHIVE DEST
//   vesklib list ARCHIVE
//
// One line per member as it is done; the exit status tells whether anything
// failed (see Usage). Ctrl-C stops and removes the file being written.
#include <cstdlib>
#include <string>
#include <vector>

#include "bwt/parallel_expander.h"
#include "commands.h"
#include "console/exit_status.h"
#include "qor/platform/break_signal.h"

namespace vesklib_tool {

// Defined here because commands.h declares it extern and builds kVesklib from it; ShowHelp and
// WrongCommandLine reach the text through kVesklib.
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

}  // namespace vesklib_tool

// The checks run in a fixed order: help, reader errors, --threads, the command word, then its
// argument count. Nothing is run until all of them pass.
int main(int argc, char** argv) {
    using vesklib_tool::kVesklib;
    // "--threads" is registered as taking a value, so the reader keeps it in options apart from
    // the operands.
    const qor::tools::Arguments args = qor::tools::ReadArguments(argc, argv, {{"--threads", true}});
    // Help is checked before the reader's error, so --help still shows the usage on an otherwise
    // faulty line.
    if (args.help) return qor::tools::ShowHelp(kVesklib);
    if (!args.error.empty()) return qor::tools::WrongCommandLine(kVesklib, args.error);
    // Used only when --threads is absent; pack and list never receive it.
    int threads = qor::bwt::DefaultExpandThreads();
    if (const auto given = args.options.find("--threads"); given != args.options.end()) {
        const char* value = given->second.c_str();
        char* end = nullptr;
        const long n = std::strtol(value, &end, 10);
        // "" and "4x" are refused (nothing read or text left over), as are "0" and "65". An
        // overflowing number makes strtol return LONG_MAX, which is above 64 and so refused too.
        if (*value == '\0' || *end != '\0' || n < 1 || n > 64)
            return qor::tools::WrongCommandLine(kVesklib, "--threads takes a number from 1 to 64");
        threads = static_cast<int>(n);
    }
    const std::vector<std::string>& words = args.operands;
    // With no operands the command is empty and the message below is "no command given".
    const std::string command = words.empty() ? "" : words[0];
    if (command != "pack" && command != "unpack" && command != "list")
        return qor::tools::WrongCommandLine(kVesklib, command.empty() ? "no command given"
                                                                      : "unknown command '" + command + "'");
    // pack needs the archive plus at least one file, unpack exactly archive and DEST, and list
    // exactly the archive. For example, "unpack a.vesklib" has only two words and is refused.
    const bool fits = (command == "pack" && words.size() >= 3) || (command == "unpack" && words.size() == 3) ||
                      (command == "list" && words.size() == 2);
    if (!fits) return qor::tools::WrongCommandLine(kVesklib, "wrong number of arguments for " + command);
    // Ctrl-C is caught only once the command line is accepted, just before the command runs.
    qor::platform::CatchBreakSignal();
    if (command == "pack") return vesklib_tool::Pack(words[1], {words.begin() + 2, words.end()});
    if (command == "unpack") return vesklib_tool::Unpack(words[1], words[2], threads);
    // Only "list" can reach this point, because the command word was checked above.
    return vesklib_tool::List(words[1]);
}
