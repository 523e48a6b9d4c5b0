#pragma once
// Command lines of the library: splitting into arguments (with the log-file
// and settings switches that act while splitting), response files, switches
// and their value forms, date limits, base directories and the default
// archive extension.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/patterns.h"
#include "frame/command_options.h"

namespace kelt {

// Receives text lines that the parser writes (invalid switches, bad dates).
using TextSink = std::function<void(std::string_view)>;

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

// -o / -ob value: parses the date text into a UTC file time. Messages about
// fields go to `out`.
uint64_t ParseDateSwitch(std::string_view text, const TextSink& out, const std::string& lineEnd);

// regbdir: the directory made absolute against `currentDir` and validated;
// null when invalid. The stored text is the given one made absolute (not
// normalised).
std::shared_ptr<const std::string> regbdir(std::string_view directory, std::string_view currentDir,
                                           int pathCheckLevel);

// The current directory in the engine's form ('\' separators, trailing '\').
std::string CurrentDirectoryForEngine();

// Makes a command-line path absolute against `currentDir` ('/' becomes '\').
std::string AbsoluteArgumentPath(std::string_view path, std::string_view currentDir);

// Default extension: appends ".ARJ" (".arj" with lowerExt) when the name has
// no extension and no file of that exact name exists; then '/' becomes '\'.
std::string DefaultArchiveName(std::string_view name, bool lowerExt);

}  // namespace kelt
