// Missing folders of an output path: the create-directory question, then
// every missing level created.
#include "engine/extract_output.h"
#include "engine/extraction_steps.h"
#include "engine/questions.h"
#include "frame/fatal.h"
#include "frame/shown_path.h"
#include "frame/state.h"
#include "qor/platform/fs.h"
#include "services/path_forms.h"
#include "services/text_format.h"

namespace kelt::pipeline {
namespace {

bool DirectoryMissing(const std::string& dir) {
    if (dir.empty()) return false;
    std::string d = dir;
    while (d.size() > 1 && IsSeparator(d.back())) d.pop_back();
    if (d.empty() || (d.size() == 2 && d[1] == ':')) return false;
    return !qor::platform::DirectoryExists(d);
}

// Creates every missing level of `dir`; returns the levels created, or -1.
int CreateLevels(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && IsSeparator(d.back())) d.pop_back();
    size_t root = RootLength(d);
    int created = 0;
    for (size_t i = root; i <= d.size(); ++i) {
        if (i == d.size() || IsSeparator(d[i])) {
            std::string level = d.substr(0, i);
            if (level.empty() || level.size() <= root) continue;
            if (qor::platform::DirectoryExists(level)) continue;
            if (!qor::platform::CreateDirectory(level)) return -1;
            ++created;
        }
    }
    return created;
}

}  // namespace

bool Directories(ExtractionContext& x) {
    CommandOptions& o = x.options;
    for (;;) {
        std::string dir = DirOf(x.output);
        if ((!x.folderSeen.empty() && dir == x.folderSeen) || !DirectoryMissing(dir)) return true;
        if (!o.YesCreateDir && o.MessageBoxes) {
            Answer a = CurrentQuestions().createDirectory(x.output);
            if (a == Answer::Cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "CheckDirectory");
            if (a == Answer::YesAll) o.YesCreateDir = 1;
            if (a == Answer::No || a == Answer::NoAll) {
                if (auto n = AskNewName(x)) {
                    x.output = *n;
                    if (!ExistingFile(x)) return false;
                    continue;
                }
                State().LastSystemError = SYSERR_CANCELLED;
                SkipMember(x, Msg::UserSkip);
                return false;
            }
        }
        int created = CreateLevels(dir);
        if (created < 0) Fatal(ERROR_MAKEDIRECTORY, "CheckDirectory", dir.c_str());
        if (created > 0) Say(FormatText("mkdir  %s%s", ShownPath(dir).c_str(), LE()));
        return true;
    }
}

}  // namespace kelt::pipeline
