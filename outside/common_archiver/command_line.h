#pragma once
// The command lines the stand-ins of the common archiver API take, in both
// of the forms their hosts write:
//   e|x|t|l [switches] "archive" ["dest\"] ["member"...]     (MORL32.DLL)
//   -x|-t|-l [--use-directory=0|1] [switches] "archive" ["dest\"] ["member"...]  (tar32.DLL)
// "e" and --use-directory=0 extract without the stored folders, "x" and -x
// with them. Quoted words are never switches, whatever they begin with;
// unknown switches are taken and ignored. The destination is the first
// word after the archive that ends in a separator; the words after it are
// member patterns ("*.*" when none is given).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/member_output.h"

namespace qor::outside {

enum class Operation { Extract, Test, List };

struct ArchiverCommand {
    Operation operation = Operation::Extract;
    Layout layout = Layout::WithFolders;
    std::string archive;
    std::string destination;  // "" when none was given: the current folder
    std::vector<std::string> patterns;
};

// The words of a command line: blanks separate, double quotes group (and
// are dropped). `quoted` tells which words had quotes.
struct CommandWord {
    std::string text;
    bool quoted = false;
};
std::vector<CommandWord> SplitCommandLine(std::string_view line);

// Nothing when the line names no operation or no archive.
std::optional<ArchiverCommand> ParseArchiverCommand(std::string_view line);

}  // namespace qor::outside
