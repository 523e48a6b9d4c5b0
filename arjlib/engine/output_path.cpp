// The output path of a member: the stored name under the directory mode and
// the path checks, the absolute-path, executable and invalid-path questions,
// and the whole path resolved.
#include <algorithm>

#include "engine/extract_output.h"
#include "engine/extraction_steps.h"
#include "engine/output_paths.h"
#include "engine/questions.h"
#include "frame/fatal.h"
#include "frame/state.h"
#include "qor/platform/win_errors.h"
#include "services/path_forms.h"
#include "services/questions.h"

namespace kelt::pipeline {
namespace {

// JoinInsideDestination gives no path when rel would leave base; output then falls back to the
// plain join and the member is marked invalid.
void JoinToDestination(ExtractionContext& x, std::string_view rel) {
    if (auto joined = JoinInsideDestination(x.base, rel)) {
        x.output = std::move(*joined);
    } else {
        // Named for the invalid-path line and question only.
        x.output = JoinPath(x.base, rel);
        x.invalid = true;
    }
}

bool StartsAbsolute(const std::string& s) {
    // True for a leading separator or a drive followed by one, as in "\a" or "C:\a"; "C:a" does
    // not count.
    return (!s.empty() && IsSeparator(s[0])) || (HasDrive(s) && s.size() > 2 && IsSeparator(s[2]));
}

}  // namespace

void FormOutputPath(ExtractionContext& x) {
    CommandOptions& o = x.options;
    CommandContext& cmd = x.command;
    const CommandKind c = CurrentCommand();
    if (c == CommandKind::Extract) {
        // Only the name itself, even when the name-start position of a
        // damaged or crafted header leaves path components before it.
        JoinToDestination(x, FileNamePartView(x.member.namePart()));
        return;
    }
    // Other commands map the stored name through the full-path mode before the checks below.
    std::string rel = MemberPathToOutputPath(x.member.name, o.FullPathMode);
    // Absolute-path question.
    if (StartsAbsolute(rel) && o.PathCheckLevel != 0 && !(o.PathCheckLevel & PATHCHECK_NO_ROOT) &&
        RootKind(x.base) == 0 && cmd.PathQuestions == 1 && !cmd.AbsolutePathsAccepted && o.MessageBoxes &&
        c != CommandKind::Test) {
        // AbsolutePathsAccepted is set whatever the answer, so the question is not repeated,
        // except after Cancel, which clears it again.
        Answer a = CurrentQuestions().absolutePath();
        cmd.AbsolutePathsAccepted = true;
        if (a == Answer::Yes) {
            // Yes switches the mode to relative for the rest of the command and re-maps this name.
            o.FullPathMode = FullPath::Relative;
            rel = MemberPathToOutputPath(x.member.name, FullPath::Relative);
        } else if (a == Answer::Invalid) {
            o.PathCheckLevel |= PATHCHECK_NO_ROOT;
            x.invalid = true;
        } else if (a == Answer::Cancel) {
            x.invalid = true;
            cmd.UserCancelled = true;
            cmd.AbsolutePathsAccepted = false;
        }
    }
    // Absolute names: which of them the check level refuses. An accepted
    // one still goes below the destination (JoinToDestination), never to
    // the root of the destination's drive as on Windows.
    const bool twoSeps = rel.size() >= 2 && IsSeparator(rel[0]) && IsSeparator(rel[1]);
    // Names starting with two separators or a drive are refused under the base-dir or no-root
    // check unless absolute paths were accepted.
    if (twoSeps || HasDrive(rel)) {
        if ((o.PathCheckLevel & (PATHCHECK_BASE_DIR | PATHCHECK_NO_ROOT)) && !cmd.AbsolutePathsAccepted)
            x.invalid = true;
    } else if (!rel.empty() && IsSeparator(rel[0])) {
        // For one leading separator, rootLen is the base's UNC prefix, or 2 for a drive. A base of
        // "C:\out" (6 chars) is more than its root since 6 > 3, while "C:\" is not.
        size_t rootLen = UncPrefixLength(x.base);
        if (!rootLen && HasDrive(x.base)) rootLen = 2;
        bool baseMoreThanRoot = x.base.size() > rootLen + 1;
        if (o.PathCheckLevel & PATHCHECK_NO_ROOT) x.invalid = true;
        if ((o.PathCheckLevel & PATHCHECK_BASE_DIR) && baseMoreThanRoot && !cmd.AbsolutePathsAccepted)
            x.invalid = true;
    }
    // Path rules on the relative name.
    if (o.PathCheckLevel != 0 && !x.invalid) {
        std::string cleaned;
        if (twoSeps || HasDrive(rel)) {
            // An accepted absolute name: only its components are checked.
            size_t r = RootLength(rel);
            std::string tail;
            if (CheckRelativePath(std::string_view(rel).substr(r), o.PathCheckLevel & ~PATHCHECK_NO_ROOT,
                                  o.MaxSpaces, tail))
                rel = rel.substr(0, r) + tail;
            else
                x.invalid = true;
        } else if (CheckRelativePath(rel, o.PathCheckLevel, o.MaxSpaces, cleaned)) {
            rel = cleaned;
        } else {
            x.invalid = true;
        }
    }
    JoinToDestination(x, rel);
}

bool PassExecutableCheck(ExtractionContext& x) {
    CommandOptions& o = x.options;
    CommandContext& cmd = x.command;
    // Passes at once when the check is off or the level lacks the executable bit. It also passes
    // when the extension is not executable, judged by the user list under Listed and by the
    // built-in list otherwise.
    if (o.ExecCheck == ExecutableCheck::Off || !(o.PathCheckLevel & PATHCHECK_EXEC) ||
        !IsExecutableName(x.output, cmd.execExtensions, o.ExecCheck == ExecutableCheck::Listed))
        return true;
    // An earlier No to all makes ExecDecided skip without asking. Yes to all instead turns the
    // check off, so the first test returns before this point.
    bool skip = cmd.ExecDecided;
    if (!skip && o.MessageBoxes && CurrentCommand() != CommandKind::Test) {
        Answer a = CurrentQuestions().executable(x.working);
        if (a == Answer::YesAll) {
            cmd.ExecDecided = true;
            o.ExecCheck = ExecutableCheck::Off;
        } else if (a == Answer::NoAll) {
            cmd.ExecDecided = true;
            skip = true;
        } else if (a == Answer::No) {
            skip = true;
        } else if (a == Answer::Cancel) {
            cmd.UserCancelled = true;
            skip = true;
        }
    }
    if (!skip) return true;
    Say(Text(Msg::ExecutableFile, ReasonName(x).c_str()));
    Say(Text(Msg::Skipped, x.working.c_str(), LE()));
    Say(LE());
    // Error-stop or a cancel ends the command fatally; otherwise the member's data is skipped and
    // counted as an error.
    if (o.ErrorStop || cmd.UserCancelled) FatalSys(ERROR_EXECUTABLE_FILE, SYSERR_INVALID_DATA, "extractsub");
    x.source.Skip();
    cmd.errorCount++;
    return false;
}

bool HandleInvalidPath(ExtractionContext& x) {
    CommandContext& cmd = x.command;
    // The question is asked only with message boxes, outside Test, before any cancel, and while
    // PathQuestions is 1.
    if (x.options.MessageBoxes && CurrentCommand() != CommandKind::Test && !cmd.UserCancelled && cmd.PathQuestions == 1) {
        Answer a = CurrentQuestions().invalidPath(x.working);
        if (a == Answer::Yes) {
            // Yes lets the user pick another file in the output folder; an empty or missing choice
            // falls through to the skip.
            auto name = ChooseOutputFile(DirOf(x.output));
            if (name && !name->empty()) {
                x.output = *name;
                std::replace(x.output.begin(), x.output.end(), '/', '\\');
                return true;
            }
        } else if (a == Answer::NoAll) {
            // No to all sets PathQuestions to 0, which also stops the absolute-path question for
            // the rest of the command.
            cmd.PathQuestions = 0;
        } else if (a == Answer::Cancel) {
            cmd.UserCancelled = true;
        }
    }
    if (x.options.ErrorStop || cmd.UserCancelled) FatalSys(ERROR_INVALID_PATH, SYSERR_INVALID_DATA, "extractsub");
    SkipMember(x, Msg::InvalidPath);
    return false;
}

bool CompleteOutputPath(ExtractionContext& x) {
    std::string& output = x.output;
    // A relative output path gets the base directory in front.
    if (!output.empty() && !IsAbsolutePath(output) && !HasDrive(output) && UncPrefixLength(output) == 0 &&
        !x.base.empty())
        output = JoinPath(x.base, output);
    // Test-like modes other than Test itself stop here without normalising.
    if (IsTestLike() && CurrentCommand() != CommandKind::Test) return true;
    std::string full;
    // When the path cannot be normalised, the invalid-path handling may supply a new name. That
    // name must normalise in turn, or the member is skipped.
    if (!NormaliseFullPath(output, full)) {
        State().LastSystemError = qor::platform::win::ERROR_BAD_PATHNAME;
        x.invalid = true;
        if (!HandleInvalidPath(x)) return false;
        if (!NormaliseFullPath(output, full)) {
            SkipMember(x, Msg::InvalidPath);
            return false;
        }
    }
    output = full;
    return true;
}

}  // namespace kelt::pipeline
