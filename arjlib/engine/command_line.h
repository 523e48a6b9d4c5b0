#pragma once
// Command lines of the library: splitting into arguments, with the log-file
// and settings switches that act while splitting.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelt {

// Result of splitting the argument sources.
struct SplitArguments {
    std::vector<std::string> args;
    size_t causeOptionStart = SIZE_MAX;  // index of the first forced option
    std::string logFile;                 // from -hy<file>, '/' turned into '\'
    int useSettings = -1;                // -1 untouched, else the value -+ set
};

// Splits one text into arguments: blanks and control bytes separate, '"'
// toggles quoting and is dropped, blanks inside quotes are kept.
std::vector<std::string> SplitText(std::string_view text);

// setarg: InitOption, command line, extra text, CauseOption in this order.
SplitArguments setarg(std::string_view initOption, std::string_view commandLine,
                      std::string_view extra, std::string_view causeOption);

}  // namespace kelt
