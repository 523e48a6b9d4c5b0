#pragma once
// A tool's command line: its options (before "--"), its other arguments,
// --help, and one wording for a command line that is wrong:
//
//   TOOL: what is wrong
//   Usage: TOOL ...            (the synopsis lines of the usage text)
//   Try 'TOOL --help' for more information.
//
// on standard error, with exit status 2.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qor::tools {

struct Tool {
    const char* name;   // as in messages: "zipx"
    const char* usage;  // the --help text; its synopsis is the first line and the indented ones after it
};

// --help or -h.
bool IsHelpWord(std::string_view arg);

// The usage text on standard output; returns kExitOk.
int ShowHelp(const Tool& tool);
// What is wrong (when not empty), the synopsis and the hint to --help on
// standard error; returns kExitError.
int WrongCommandLine(const Tool& tool, const std::string& what);
// The lines of `usage` from "Usage:" up to the first line not indented.
std::string Synopsis(const char* usage);

struct Option {
    std::string name;        // "--threads"
    bool takesValue = false; // "--threads N" or "--threads=N"
};

struct Arguments {
    bool help = false;                          // --help or -h among the options
    std::map<std::string, std::string> options; // given options with their values ("" for a flag)
    std::vector<std::string> operands;          // every other argument, in order
    std::string error;                          // what is wrong, if anything
};

// Options are read up to "--"; a word starting with '-' (not "-" alone) that
// is no known option is an error. --help anywhere among the options wins
// over an error. For an option given twice the last value counts.
Arguments ReadArguments(int argc, const char* const* argv, std::initializer_list<Option> known);

}  // namespace qor::tools
