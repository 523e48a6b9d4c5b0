// kelt: runs one command of the ARJ library from a shell.
//
//   kelt x archive.arj dest      extract with paths into dest
//   kelt l archive.arj           list
//   kelt t archive.arj           test
//
// The arguments are joined into one command line (an argument holding a
// blank is quoted) and the library is loaded from somelibs/ beside this
// program. Its output text is printed as the library writes it, through
// the library's output text procedure; the exit status tells whether
// anything failed (see Usage). Ctrl-C stops the command as Cancel does.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Kelt32J.h"
#include "arguments.h"
#include "console/command_line.h"
#include "console/console_questions.h"
#include "console/exit_status.h"
#include "qor/platform/break_signal.h"
#include "qor/platform/process.h"
#include "qor/platform/ui.h"

namespace {

using qor::tools::kExitError;     // the command stopped, or the command line was wrong
using qor::tools::kExitFailures;  // the command ran through, but something failed
using qor::tools::kExitOk;

const char kUsage[] =
    "Usage: kelt COMMAND ARCHIVE [DESTINATION] [PATTERN...] [-SWITCHES]\n"
    "Runs one command of the ARJ library (somelibs/Kelt32J.DLL beside kelt).\n"
    "\n"
    "Commands:\n"
    "  x    extract with the stored paths      e    extract every member into one folder\n"
    "  l    list (lv: long layout)             v    list whole stored names (vv: long)\n"
    "  t    test: decode every member and check its CRC\n"
    "  p    print members to standard output\n"
    "\n"
    "DESTINATION is a folder: an argument ending in '/', or an existing folder\n"
    "named right after the archive. Other arguments are member patterns\n"
    "(case-sensitive; '*' stays inside one path component).\n"
    "\n"
    "Common switches:\n"
    "  -y        answer every question yes     -hm      no message boxes or questions\n"
    "  -n        only new files                -u, -f   update, freshen existing files\n"
    "  -x<pat>   exclude members matching pat  -v       a multi-volume set (a.arj, a.a01 ...)\n"
    "  -jf0      drop leading separators of stored paths\n"
    "  -hte      stop at the first failure     -htc     result: the number of failures\n"
    "  -hy<file> also write the output to file !file    read more arguments from file\n"
    "\n"
    "Exit status:\n"
    "  0    every selected member was done\n"
    "  1    a member failed or was skipped for an error, or a pattern matched\n"
    "       no member (existing files kept under -n, -u or -f do not count)\n"
    "  2    the command stopped with an error (its result code is printed), or\n"
    "       the command line was wrong (unknown command, invalid switch)\n"
    "  130  interrupted by Ctrl-C; the member being written is removed\n";

constexpr qor::tools::Tool kKelt{"kelt", kUsage};

// The library's output text, printed as it comes.
void PrintText(const char* text, DWORD length, void*) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

template <typename F>
F Entry(qor::platform::LibraryHandle lib, const char* name) {
    auto f = reinterpret_cast<F>(qor::platform::GetProcAddress(lib, name));
    if (!f) std::fprintf(stderr, "kelt: the library has no entry point %s\n", name);
    return f;
}

// The status of a command that returned `rc`, with what went wrong on
// standard error.
int Status(int rc, const KeltCommandFailures& f) {
    if (qor::platform::BreakSignaled()) return qor::tools::kExitInterrupted;
    if (rc != 0) std::fprintf(stderr, "kelt: result %d (0x%04X)\n", rc, static_cast<unsigned>(rc));
    if (rc >= 0x8000) return kExitError;
    std::string what;
    auto add = [&what](DWORD n, const char* text) {
        if (n == 0) return;
        what += what.empty() ? "kelt: " : ", ";
        what += std::to_string(n) + text;
    };
    add(f.dwMembers, " member(s) failed or skipped");
    add(f.dwPatterns, " pattern(s) matched no member");
    add(f.dwArguments, " invalid switch(es)");
    if (!what.empty()) std::fprintf(stderr, "%s\n", what.c_str());
    if (f.dwArguments > 0) return kExitError;
    return rc != 0 || f.dwMembers > 0 || f.dwPatterns > 0 ? kExitFailures : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    const kelt_tool::Arguments args = kelt_tool::ReadArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (args.help) return qor::tools::ShowHelp(kKelt);
    if (!args.unknownCommand.empty())
        return qor::tools::WrongCommandLine(kKelt, "unknown command '" + args.unknownCommand + "'");
    if (args.noCommand) return qor::tools::WrongCommandLine(kKelt, "no command given");
    // The progress window stays silent, so that a shell sees only the
    // library's output text.
    qor::tools::ConsoleQuestionsOptions questions;
    questions.silentProgress = true;
    qor::platform::InstallUi(qor::tools::MakeConsoleQuestions(questions));
    qor::platform::LibraryHandle lib = qor::platform::LoadLibrary("somelibs\\Kelt32J.DLL");
    if (!lib) {
        std::fprintf(stderr, "kelt: cannot load somelibs/Kelt32J.DLL: %s\n",
                     qor::platform::LastLibraryError().c_str());
        return kExitError;
    }
    auto kelt = Entry<decltype(&Kelt)>(lib, "Kelt");
    auto setOutput = Entry<decltype(&KeltSetOutputProc)>(lib, "KeltSetOutputProc");
    auto getFailures = Entry<decltype(&KeltGetCommandFailures)>(lib, "KeltGetCommandFailures");
    if (!kelt || !setOutput || !getFailures) return kExitError;

    const std::string line = kelt_tool::JoinArguments(args.args);
    setOutput(PrintText, nullptr);
    qor::platform::CatchBreakSignal();
    const int rc = kelt(0, line.c_str(), nullptr, 0);
    std::fflush(stdout);
    KeltCommandFailures failures{};
    getFailures(&failures);
    return Status(rc, failures);
}
