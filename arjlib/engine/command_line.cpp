/*
 * Turns argument texts into one list. SplitText cuts a text at blanks and control bytes, with '"'
 * quoting. setarg splits four sources in a fixed order and notes the log-file and settings
 * switches along the way, while still keeping those switches in the list.
 */
#include "engine/command_line.h"

#include <algorithm>
#include <cctype>

namespace kelt {
namespace {

// Goes through unsigned char, since tolower of a negative char value is undefined.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::vector<std::string> SplitText(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        while (i < n && static_cast<unsigned char>(text[i]) <= 0x20 && text[i] != '\0') ++i;
        // A NUL ends the whole text, even inside quotes.
        if (i >= n || text[i] == '\0') break;
        std::string arg;
        bool quoted = false;
        while (i < n && text[i] != '\0') {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            // Inside quotes only control bytes end the argument: a"b c"d gives ab cd, and "" gives
            // an empty argument.
            if (quoted ? c < 0x20 : c <= 0x20) break;
            arg.push_back(static_cast<char>(c));
            ++i;
        }
        out.push_back(std::move(arg));
    }
    return out;
}

SplitArguments setarg(std::string_view initOption, std::string_view commandLine,
                      std::string_view extra, std::string_view causeOption) {
    SplitArguments r;
    auto add = [&r](std::string_view text) {
        for (std::string& a : SplitText(text)) {
            if (a.size() >= 5 && (a[0] == '-' || a[0] == '/') && Lower(a[1]) == 'h' &&
                Lower(a[2]) == 'y') {
                r.logFile = a.substr(3);
                std::replace(r.logFile.begin(), r.logFile.end(), '/', '\\');
            } else if (a.size() >= 2 && (a[0] == '-' || a[0] == '/') && a[1] == '+') {
                char next = a.size() > 2 ? a[2] : '\0';
                // -+ gives 0, and -+- or -+0 gives 1; a later switch overrides an earlier one.
                r.useSettings = (next == '-' || next == '0') ? 1 : 0;
            }
            r.args.push_back(std::move(a));
        }
    };
    add(initOption);
    add(commandLine);
    add(extra);
    r.causeOptionStart = r.args.size();
    add(causeOption);
    return r;
}

}  // namespace kelt
