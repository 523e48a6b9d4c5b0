#pragma once
// kelt's own look at its arguments before the library sees them: help,
// the command word, an existing folder given as the destination, and the
// one command line made of them.
#include <string>
#include <vector>

namespace kelt_tool {

struct Arguments {
    bool help = false;             // --help or -h
    std::string unknownCommand;    // the first word when it is no command
    bool noCommand = false;        // nothing but switches
    std::vector<std::string> args; // as given, an existing destination folder with '/' added
};

// Reads the arguments as the library will: switches (as far as the
// switch character and `--` go), the command, the archive, then folders
// and patterns. For E and X, an existing folder named right after the
// archive without a trailing separator is taken as the destination.
Arguments ReadArguments(const std::vector<std::string>& argv);

// One command line: an argument holding a blank (or empty) is quoted.
std::string JoinArguments(const std::vector<std::string>& args);

}  // namespace kelt_tool
