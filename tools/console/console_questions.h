#pragma once
// The console backend of the user-interface service as a tool installs it:
// questions and message boxes on the terminal, with what differs per tool
// as options.
#include <memory>
#include <string>

#include "qor/platform/ui.h"

namespace qor::tools {

struct ConsoleQuestionsOptions {
    // No progress window: a shell sees only the tool's own lines.
    bool silentProgress = false;
    // Whether a path or folder may be asked for; otherwise every chooser
    // is declined at once.
    bool choosers = true;
    // Message boxes of this caption, when no person answers, are shown
    // once: the first default answer stands for every later one.
    std::string answerOnceCaption;
};

std::shared_ptr<platform::UiService> MakeConsoleQuestions(const ConsoleQuestionsOptions& options);

}  // namespace qor::tools
