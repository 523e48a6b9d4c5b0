#pragma once
// The questions the extraction pipeline asks, reduced to their answers.
// The defaults are the dialogs of the services (which keep the "all"
// answers of a command); each function can be replaced.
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
    // "Enter new filename?" and then the save-file dialog for a new name of
    // `outputPath`; nothing when declined (or YesNewName is set).
    std::function<std::optional<std::string>(const std::string& outputPath)> newName;
};

// The questions in use (defaults installed on first use).
Questions& CurrentQuestions();
// Back to the defaults.
void ResetQuestions();

}  // namespace kelt
