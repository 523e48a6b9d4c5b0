/*
 * Builds the default question handlers out of the service dialogs and keeps one set of them per
 * process in the library state, created on first use. Each handler calls a dialog and then reads
 * the options and remembered answers that the dialog may have changed, to tell a plain answer from
 * an "all" answer or a cancel. CurrentQuestions hands out that stored set, and ResetQuestions puts
 * fresh defaults back over any replaced functions.
 */
#include "engine/questions.h"

#include "frame/state.h"
#include "frame/shown_path.h"
#include "qor/platform/ui.h"
#include "services/language.h"
#include "services/questions.h"

#include <cstdio>

namespace kelt {
namespace {

using namespace qor::platform;

// The dialogs of the services, their remembered "all" answers and cancel
// flag turned into one answer.
Questions Defaults() {
    Questions q;
    q.overwrite = [](const std::string& output, const std::string& memberTime, const std::string& diskTime) {
        // snprintf cuts a longer question at 1199 characters instead of overflowing.
        char question[1200];
        std::snprintf(question, sizeof question, MessageText(Msg::OverwriteQuestion), ShownPath(output).c_str(), "\r\n");
        std::string text = "ARJ : " + memberTime + ", " + "DISK : " + diskTime + "\r\n" + question;
        // YesOverwrite is read before asking so that YesAll comes back only when the dialog turned
        // it on: before 0 and after 1 gives YesAll, while before 1 gives Yes.
        const bool before = Options().YesOverwrite != 0;
        if (AskOverwrite(text) == kAnswerYes) return !before && Options().YesOverwrite ? Answer::YesAll : Answer::Yes;
        return Answers().overwriteSkipAll ? Answer::NoAll : Answer::No;
    };
    q.readOnly = [](const std::string& output, unsigned attributes) {
        const ReadOnlyAnswer before = Options().YesReadOnly;
        const bool yes = AskReadOnly(output, attributes) == kAnswerYes;
        // An "all" answer is the one that has just set the option.
        const ReadOnlyAnswer all = yes ? ReadOnlyAnswer::Overwrite : ReadOnlyAnswer::Keep;
        // For example, YesReadOnly was Ask and is Overwrite after a yes, so this gives YesAll; had
        // it already been Overwrite, a yes gives only Yes.
        const bool forAll = before != all && Options().YesReadOnly == all;
        if (yes) return forAll ? Answer::YesAll : Answer::Yes;
        return forAll ? Answer::NoAll : Answer::No;
    };
    q.createDirectory = [](const std::string& output) {
        const bool before = Options().YesCreateDir != 0;
        // Cleared before asking so that a cancel left over from an earlier question is not read as
        // this one's.
        Answers().cancel = false;
        if (AskCreateDirectory(output) == kAnswerYes)
            return !before && Options().YesCreateDir ? Answer::YesAll : Answer::Yes;
        return Answers().cancel ? Answer::Cancel : Answer::No;
    };
    q.invalidPath = [](const std::string& name) {
        Answers().cancel = false;
        if (AskInvalidPath(name) == kAnswerYes) return Answer::Yes;
        if (Answers().cancel) return Answer::Cancel;
        return Answers().invalidPathSkipAll ? Answer::NoAll : Answer::No;
    };
    q.absolutePath = [] {
        Answers().cancel = false;
        AskAbsolutePath();
        if (Answers().cancel) return Answer::Cancel;
        switch (Answers().absolutePath) {
        case AbsolutePathAnswer::Relative: return Answer::Yes;
        case AbsolutePathAnswer::Absolute: return Answer::Other;
        case AbsolutePathAnswer::Invalid: return Answer::Invalid;
        // Any other remembered absolute-path answer counts as a cancel.
        default: return Answer::Cancel;
        }
    };
    q.executable = [](const std::string& name) {
        Answers().cancel = false;
        // A yes that switched the executable check off is an "extract all".
        if (AskExecutable(name) == kAnswerYes) return Options().ExecCheck == ExecutableCheck::Off ? Answer::YesAll : Answer::Yes;
        if (Answers().cancel) return Answer::Cancel;
        return Answers().executableSkipAll ? Answer::NoAll : Answer::No;
    };
    q.messageBox = ShowMessageBox;
    q.newName = [](const std::string& outputPath) { return AskNewFileName(outputPath); };
    return q;
}

Questions& Storage() {
    StatePart<Questions>& asked = State().Process.Asked;
    // Built once per process, so changes made to the returned object last until ResetQuestions.
    if (!asked) asked = std::make_shared<Questions>(Defaults());
    return *asked;
}

}  // namespace

Questions& CurrentQuestions() { return Storage(); }
// Assigns over the stored object rather than replacing it, so references taken from
// CurrentQuestions stay valid.
void ResetQuestions() { Storage() = Defaults(); }

}  // namespace kelt
