#pragma once
// Switches of a command line: which arguments are switches, and the groups
// of switch letters with their value forms applied to the options.
#include <string>
#include <string_view>
#include <vector>

#include "engine/date_switch.h"
#include "engine/patterns.h"
#include "frame/command_options.h"

namespace kelt {

// What switches change besides the options, and where their lines go.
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
