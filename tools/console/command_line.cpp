/*
 * Turns argv into a help flag, option values, operands and the first error found, and prints the
 * tools' help and wrong-command-line texts. A tool calls ReadArguments, then checks help before
 * the error, then checks its operands. WrongCommandLine reuses the usage text through Synopsis, so
 * the synopsis is written only once.
 */
#include "command_line.h"

#include <cstdio>

#include "exit_status.h"

namespace qor::tools {

bool IsHelpWord(std::string_view arg) { return arg == "--help" || arg == "-h"; }

int ShowHelp(const Tool& tool) {
    std::fputs(tool.usage, stdout);
    return kExitOk;
}

std::string Synopsis(const char* usage) {
    const std::string_view text(usage);
    std::string lines;
    // Each line is taken with its newline; the last line runs to the end of the text when it has
    // none.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(at, end - at);
        // The first line must start with "Usage:", or the result is empty; after it only lines
        // starting with a space are taken, and an empty line ends the synopsis.
        if (lines.empty() ? line.rfind("Usage:", 0) != 0 : line.empty() || line[0] != ' ') break;
        lines.append(line);
        at = end;
    }
    // Usage text without a final newline still ends its synopsis with one.
    if (!lines.empty() && lines.back() != '\n') lines.push_back('\n');
    return lines;
}

int WrongCommandLine(const Tool& tool, const std::string& what) {
    if (!what.empty()) std::fprintf(stderr, "%s: %s\n", tool.name, what.c_str());
    std::fputs(Synopsis(tool.usage).c_str(), stderr);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", tool.name);
    return kExitError;
}

Arguments ReadArguments(int argc, const char* const* argv, std::initializer_list<Option> known) {
    Arguments a;
    bool options = true;
    auto fail = [&a](std::string what) {
        // Only the first problem is kept; reading goes on, so a later --help is still seen.
        if (a.error.empty()) a.error = std::move(what);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Non-dash words are operands wherever they appear, and so is "-" alone; after "--" every
        // word is an operand.
        if (!options || arg.size() < 2 || arg[0] != '-') {
            a.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        if (IsHelpWord(arg)) {
            a.help = true;
            continue;
        }
        // "--threads=4" gives name "--threads" and value "4"; without '=' the whole word is the
        // name.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& o : known)
            if (o.name == name) option = &o;
        // A flag given "=value" is refused just like an unknown option.
        if (!option || (!option->takesValue && equals != std::string::npos)) {
            fail("unknown option '" + arg + "'");
        } else if (!option->takesValue) {
            a.options[name].clear();
        } else if (equals != std::string::npos) {
            a.options[name] = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The value is the next word, which is consumed, so "--threads -x" takes "-x" as the
            // value.
            a.options[name] = argv[++i];
        } else {
            fail(name + " needs a value");
        }
    }
    return a;
}

}  // namespace qor::tools
