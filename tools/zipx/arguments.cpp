/*
 * Maps the shared command-line reader's result onto zipx's fields: help and error pass straight
 * through, "--password" is read with a value, the first two operands become archive and
 * destination, and any further operands become patterns.
 */
#include "arguments.h"

#include "console/command_line.h"

namespace zipx_tool {

Arguments ReadArguments(int argc, const char* const* argv) {
    const qor::tools::Arguments read = qor::tools::ReadArguments(argc, argv, {{"--password", true}});
    Arguments a;
    a.help = read.help;
    a.error = read.error;
    // With help or an error the other fields stay at their defaults, and main checks help before
    // error.
    if (a.help || !a.error.empty()) return a;
    if (const auto given = read.options.find("--password"); given != read.options.end()) a.password = given->second;
    const std::vector<std::string>& positional = read.operands;
    // Zero operands give "no archive given" and one operand gives "no destination given"; patterns
    // are optional.
    if (positional.size() < 2) {
        a.error = positional.empty() ? "no archive given" : "no destination given";
        return a;
    }
    a.archive = positional[0];
    a.destination = positional[1];
    a.patterns.assign(positional.begin() + 2, positional.end());
    return a;
}

}  // namespace zipx_tool
