#pragma once
// The questions the extraction pipeline asks, reduced to their answers.
// Each is a replaceable function so the dialogs of the user interface can
// stand behind them; the defaults ask through message boxes of the
// installed user-interface service.
#include <functional>
#include <optional>
#include <string>

namespace kelt {

enum class Answer {
    Yes,      // overwrite / create / extract / change / assume relative
    YesAll,   // overwrite all / all create / extract all
    No,       // skip / bit create
    NoAll,    // skip all
    Other,    // absolute path question: assume absolute path
    Invalid,  // absolute path question: assume invalid path
    Cancel,
};

struct Questions {
    // "%s is same or newer, %sOverwrite?" with the two times.
    std::function<Answer(const std::string& output, const std::string& memberTime,
                         const std::string& diskTime)> overwrite;
    std::function<Answer(const std::string& output, unsigned attributes)> readOnly;
    std::function<Answer(const std::string& output)> createDirectory;
    std::function<Answer(const std::string& workingName)> invalidPath;
    std::function<Answer()> absolutePath;
    std::function<Answer(const std::string& workingName)> executable;
    // Yes/no/cancel message boxes: returns 6, 7 or 2.
    std::function<int(const std::string& text, const std::string& caption, unsigned flags)> messageBox;
    // The save-file dialog for a new output name, starting in `directory`.
    std::function<std::optional<std::string>(const std::string& directory)> newName;
};

// The questions in use (defaults installed on first use).
Questions& CurrentQuestions();
// Back to the defaults.
void ResetQuestions();

}  // namespace kelt
