/*
 * Turns a command line into an ArchiverCommand in two passes. SplitCommandLine breaks the line
 * into words, grouping with quotes and recording which words were quoted. ParseArchiverCommand
 * then sorts the words into switches, the operation, the archive, an optional destination and the
 * member patterns.
 */
#include "common_archiver/command_line.h"

namespace qor::outside {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsInSeparator(std::string_view s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

std::optional<Operation> CommandLetter(std::string_view word) {
    if (word.size() != 1) return std::nullopt;
    // OR-ing with 0x20 folds ASCII upper case to lower case, so "X" is read as "x".
    switch (word[0] | 0x20) {
    case 'e':
    case 'x': return Operation::Extract;
    case 't': return Operation::Test;
    case 'l': return Operation::List;
    default: return std::nullopt;
    }
}

}  // namespace

// Quotes toggle grouping and are dropped: a"b c"d gives one quoted word "ab cd". An empty pair ""
// gives an empty quoted word.
std::vector<CommandWord> SplitCommandLine(std::string_view line) {
    std::vector<CommandWord> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        CommandWord word;
        bool inQuotes = false;
        while (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
            if (line[i] == '"') {
                inQuotes = !inQuotes;
                word.quoted = true;
            } else {
                word.text.push_back(line[i]);
            }
            ++i;
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<ArchiverCommand> ParseArchiverCommand(std::string_view line) {
    ArchiverCommand command;
    bool haveOperation = false;
    bool flatSwitch = false;
    std::vector<std::string> names;
    for (const auto& word : SplitCommandLine(line)) {
        const std::string& w = word.text;
        // A lone "-" or "/" is not a switch. A "/x" word is a switch, but only the '-' forms set
        // the operation.
        const bool isSwitch = !word.quoted && w.size() > 1 && (w[0] == '-' || w[0] == '/');
        if (isSwitch) {
            // "-x" and "-e" set the operation but leave the layout at WithFolders unless
            // --use-directory=0 appears.
            if (auto op = CommandLetter(std::string_view(w).substr(1)); op && w[0] == '-') {
                command.operation = *op;
                haveOperation = true;
            } else if (w == "--use-directory=0") {
                flatSwitch = true;
            }
            continue;
        }
        // A bare letter names the operation only before any operation and before any name. After
        // that, a word such as "x" is taken as a name.
        if (!haveOperation && !word.quoted && names.empty()) {
            if (auto op = CommandLetter(w)) {
                command.operation = *op;
                command.layout = (w[0] | 0x20) == 'e' ? Layout::Flat : Layout::WithFolders;
                haveOperation = true;
                continue;
            }
        }
        names.push_back(w);
    }
    if (!haveOperation || names.empty() || names[0].empty()) return std::nullopt;
    // Applied after the loop, so the switch forces the flat layout wherever it appears on the
    // line.
    if (flatSwitch) command.layout = Layout::Flat;
    command.archive = names[0];
    size_t next = 1;
    // The second name becomes the destination only when it ends in '\' or '/'. Otherwise it is the
    // first pattern.
    if (next < names.size() && EndsInSeparator(names[next])) command.destination = names[next++];
    // An empty member word matches no member: it never means "everything".
    for (; next < names.size(); ++next) command.patterns.push_back(names[next]);
    if (command.patterns.empty()) command.patterns.push_back("*.*");
    return command;
}

}  // namespace qor::outside
