#pragma once
// The exit statuses of every console tool.
#include "qor/platform/break_signal.h"

namespace qor::tools {

constexpr int kExitOk = 0;
constexpr int kExitFailures = 1;  // the work ran through, but something was skipped or failed
constexpr int kExitError = 2;     // the work stopped with an error, or the command line was wrong
constexpr int kExitInterrupted = platform::kBreakExitCode;  // Ctrl-C

}  // namespace qor::tools
