#pragma once
// zipx's command line: [--password P] ARCHIVE DEST [PATTERN...].
#include <optional>
#include <string>
#include <vector>

namespace zipx_tool {

struct Arguments {
    bool help = false;
    std::optional<std::string> password;
    std::string archive;
    std::string destination;
    std::vector<std::string> patterns;
    std::string error;  // what is wrong with the command line, if anything
};

Arguments ReadArguments(int argc, const char* const* argv);

}  // namespace zipx_tool
