#include "arguments.h"

#include <cctype>
#include <string_view>

#include "console/command_line.h"
#include "qor/platform/fs.h"

namespace kelt_tool {
namespace {

// Whether the library takes `arg` (not empty) as a switch; follows its
// switch character: the first switch fixes it, `--` ends switches. An
// argument starting with '/' that holds another '/' before a blank or '='
// is a path.
bool IsSwitch(const std::string& arg, int& switchChar) {
    if (switchChar < 0) return false;
    const char c = arg[0];
    if (switchChar == 0 ? (c != '-' && c != '/') : c != switchChar) return false;
    if (c == '/') {
        for (size_t i = 1; i < arg.size() && arg[i] != ' ' && arg[i] != '='; ++i)
            if (arg[i] == '/') return false;
    }
    // -hc... and -hb... mark a literal file argument.
    if (arg.size() > 3 && std::tolower(static_cast<unsigned char>(arg[1])) == 'h' &&
        (std::tolower(static_cast<unsigned char>(arg[2])) == 'c' ||
         std::tolower(static_cast<unsigned char>(arg[2])) == 'b'))
        return false;
    switchChar = arg == "--" ? -1 : arg == "---" ? 0 : c;
    return true;
}

// The command words of the library: one letter of EXLVPTWI, or E, L, V or
// X followed by V.
bool IsCommand(std::string_view word) {
    if (word.empty()) return false;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    if (word.size() == 1) return std::string_view("EXLVPTWI").find(first) != std::string_view::npos;
    return word.size() == 2 && std::string_view("ELVX").find(first) != std::string_view::npos &&
           (word[1] == 'v' || word[1] == 'V');
}

bool EndsInSeparator(const std::string& arg) {
    const char last = arg.back();
    return last == '/' || last == '\\' || last == ':';
}

}  // namespace

Arguments ReadArguments(const std::vector<std::string>& argv) {
    Arguments a;
    a.args = argv;
    for (const std::string& arg : argv)
        if (qor::tools::IsHelpWord(arg)) a.help = true;
    int switchChar = 0;
    int positional = 0;
    char command = 0;
    for (std::string& arg : a.args) {
        if (arg.empty() || IsSwitch(arg, switchChar)) continue;
        if (arg[0] == '!') break;  // a response file: its contents are the library's
        if (positional == 0) {
            if (!IsCommand(arg)) {
                a.unknownCommand = arg;
                return a;
            }
            command = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
        } else if (positional == 2 && (command == 'E' || command == 'X') && !EndsInSeparator(arg) &&
                   qor::platform::DirectoryExists(arg)) {
            arg.push_back('/');
        }
        ++positional;
    }
    a.noCommand = positional == 0;
    return a;
}

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty()) line.push_back(' ');
        const bool quote = a.empty() || a.find_first_of(" \t") != std::string::npos;
        if (quote) line.push_back('"');
        line += a;
        if (quote) line.push_back('"');
    }
    return line;
}

}  // namespace kelt_tool
