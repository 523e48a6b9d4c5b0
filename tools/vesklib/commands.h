#pragma once
// The three commands of vesklib; each returns the exit status.
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/destination.h"
#include "console/exit_status.h"

namespace vesklib_tool {

using qor::tools::kExitError;     // the archive could not be made or read, or a wrong command line
using qor::tools::kExitFailures;  // a file or member was skipped or failed
using qor::tools::kExitOk;
using qor::tools::Shown;

extern const char kUsage[];
inline constexpr qor::tools::Tool kVesklib{"vesklib", kUsage};

int Pack(const std::string& archive, const std::vector<std::string>& files);
// threads: how many blocks are expanded at once (1: one after another).
int Unpack(const std::string& archive, const std::string& destination, int threads);
int List(const std::string& archive);

}  // namespace vesklib_tool
