#include "arguments.h"

namespace zipx_tool {

Arguments ReadArguments(const std::vector<std::string>& argv) {
    Arguments a;
    std::vector<std::string> positional;
    bool options = true;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (options && (arg == "--help" || arg == "-h")) {
            a.help = true;
            return a;
        }
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--password") {
            if (i + 1 >= argv.size()) {
                a.error = "--password needs a value";
                return a;
            }
            a.password = argv[++i];
        } else if (options && arg.rfind("--password=", 0) == 0) {
            a.password = arg.substr(11);
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            a.error = "unknown option '" + arg + "'";
            return a;
        } else {
            positional.push_back(arg);
        }
    }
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
