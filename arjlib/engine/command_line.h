#pragma once
// Command lines of the library: splitting into arguments (with the log-file
// and settings switches that act while splitting), response files, and the
// switches with their value forms.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/date_switch.h"
#include "engine/patterns.h"
#include "frame/command_options.h"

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

// Switch parsing.
struct SwitchContext {
    CommandOptions& options;
    PatternList& exclude;
    std::vector<std::string>& execExtensions;  // newest first
    TextSink out;
    std::string lineEnd = "\r\n";
};

// True when `arg` is a switch under the current SwitchChar (the first switch
// fixes SwitchChar to its character).
bool IsSwitch(std::string_view arg, CommandOptions& options);
// True for "-hc..." / "-hb..." literal file arguments (more than three chars).
bool IsLiteralFileArgument(std::string_view arg);
// Applies one switch argument (its first character is the switch character).
void ApplySwitch(std::string_view arg, SwitchContext& ctx);

}  // namespace kelt
