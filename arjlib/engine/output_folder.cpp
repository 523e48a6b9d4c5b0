// Missing folders of an output path: the create-directory question, then
// every missing level created.
#include "engine/extract_output.h"
#include "engine/extraction_steps.h"
#include "engine/questions.h"
#include "frame/fatal.h"
#include "frame/shown_path.h"
#include "frame/state.h"
#include "services/directories.h"
#include "services/path_forms.h"
#include "services/text_format.h"

namespace kelt::pipeline {
namespace {

// A root (a drive or a share) is never missing: it cannot be created.
bool DirectoryMissing(const std::string& dir) {
    if (dir.empty() || RootKind(dir) != 0) return false;
    return !FindDirectory(dir);
}

}  // namespace

bool Directories(ExtractionContext& x) {
    CommandOptions& o = x.options;
    for (;;) {
        std::string dir = DirOf(x.output);
        // Nothing is done when the folder is the one recorded in folderSeen or is not missing; an
        // empty folderSeen never matches.
        if ((!x.folderSeen.empty() && dir == x.folderSeen) || !DirectoryMissing(dir)) return true;
        if (!o.YesCreateDir && o.MessageBoxes) {
            Answer a = CurrentQuestions().createDirectory(x.output);
            if (a == Answer::Cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "CheckDirectory");
            // Yes to all sets YesCreateDir, so later calls skip the question and create the folder
            // directly.
            if (a == Answer::YesAll) o.YesCreateDir = 1;
            if (a == Answer::No || a == Answer::NoAll) {
                // Declining the folder offers a new output name; the loop re-runs the
                // existing-file checks and then tests the new name's folder.
                if (auto n = AskNewName(x)) {
                    x.output = *n;
                    if (!ExistingFile(x)) return false;
                    continue;
                }
                // With no new name, the member is skipped and the cancelled system error is
                // recorded.
                State().LastSystemError = SYSERR_CANCELLED;
                SkipMember(x, Msg::UserSkip);
                return false;
            }
        }
        bool created = false;
        // A creation failure is fatal; mkdir is printed only when CreateDirectoryPath reports that
        // it created something.
        if (!CreateDirectoryPath(dir, &created)) Fatal(ERROR_MAKEDIRECTORY, "CheckDirectory", dir.c_str());
        if (created) Say(FormatText("mkdir  %s%s", ShownPath(dir).c_str(), LE()));
        return true;
    }
}

}  // namespace kelt::pipeline
