// zipx: extracts a ZIP archive with its folders through the unpacker's ZIP
// engine.
//
//   zipx archive.zip dest             every entry, folders recreated
//   zipx archive.zip dest '*.txt'     only the matching entries
//   zipx --password secret a.zip dest encrypted entries too
//
// One line per entry as it is done; the exit status tells whether anything
// failed (see Usage). Ctrl-C stops the entry being written and removes it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "console/console_questions.h"
#include "console/destination.h"
#include "console/exit_status.h"
#include "qor/platform/break_signal.h"
#include "qor/platform/ui.h"
#include "zip/file_patterns.h"
#include "zip/zip_engine.h"
#include "zip/zip_exceptions.h"

namespace {

using qor::tools::kExitError;     // the archive could not be read, extraction stopped, or a wrong command line
using qor::tools::kExitFailures;  // the archive was read, but an entry failed or a pattern matched nothing
using qor::tools::kExitOk;

const char kUsage[] =
    "Usage: zipx [--password P] ARCHIVE DEST [PATTERN...]\n"
    "Extracts the entries of a ZIP archive into DEST (made if missing) with\n"
    "their folders: every entry, or those whose stored path matches a PATTERN.\n"
    "\n"
    "Patterns are matched against the whole stored path, without regard to\n"
    "case: '*' any run of characters ('/' included), '?' one character,\n"
    "<abc> one of a set (<a-z> a range, <!abc> or <^abc> none of them).\n"
    "\n"
    "Options:\n"
    "  --password P   decrypt encrypted entries with P (otherwise they are skipped)\n"
    "  --help         this text\n"
    "\n"
    "An existing file is replaced after asking (y/n) when standard input is a\n"
    "terminal; without one, the first question takes its default (replace)\n"
    "and every later one the same answer, without asking again.\n"
    "Stored paths that would lead outside DEST are refused.\n"
    "\n"
    "Exit status:\n"
    "  0    every selected entry was extracted (or kept when you said no)\n"
    "  1    an entry failed (wrong password, bad data or not its stored size,\n"
    "       unknown method, refused path, data shared with an earlier entry,\n"
    "       cannot create), a pattern matched no entry, or the archive had no\n"
    "       directory and its entries were found by scanning it\n"
    "  2    the file is not a ZIP archive, the archive could not be read or\n"
    "       extraction stopped with an error (a failed write: disk full), or\n"
    "       the command line was wrong\n"
    "  130  interrupted by Ctrl-C; the file being written is removed\n";

constexpr qor::tools::Tool kZipx{"zipx", kUsage};

bool IsEmptyFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::file_size(path, error) == 0 && !error;
}

// The output path as the user named it: relative to DEST when inside it.
std::string Shown(const std::string& path, const std::string& destination) {
    std::string shown = qor::tools::Shown(path);
    std::string prefix = qor::tools::Shown(destination);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (!prefix.empty() && shown.rfind(prefix + "/", 0) == 0) return shown.substr(prefix.size() + 1);
    return shown;
}

const char* OutcomeText(qor::zip::EntryOutcome outcome) {
    using qor::zip::EntryOutcome;
    switch (outcome) {
        case EntryOutcome::Extracted: return "extracted";
        case EntryOutcome::Folder: return "created";
        case EntryOutcome::Skipped: return "kept";
        case EntryOutcome::NoPassword: return "FAILED (no password or a wrong one)";
        case EntryOutcome::UnsafeName: return "REFUSED (the path leads outside the destination)";
        case EntryOutcome::CannotCreate: return "FAILED (cannot create the file)";
        case EntryOutcome::UnknownMethod: return "FAILED (unknown compression method)";
        case EntryOutcome::BadData: return "FAILED (CRC error, damaged data or not the stored size)";
        case EntryOutcome::SharedData: return "REFUSED (its data overlaps an earlier entry's)";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    const zipx_tool::Arguments args = zipx_tool::ReadArguments(argc, argv);
    if (args.help) return qor::tools::ShowHelp(kZipx);
    if (!args.error.empty()) return qor::tools::WrongCommandLine(kZipx, args.error);
    // Without a person at the terminal, the existing-file question takes its
    // default once and that answer stands for the rest; a name given on the
    // command line is never asked for.
    qor::tools::ConsoleQuestionsOptions questions;
    questions.choosers = false;
    questions.answerOnceCaption = "File Exists Alert";
    qor::platform::InstallUi(qor::tools::MakeConsoleQuestions(questions));
    qor::platform::CatchBreakSignal();

    qor::zip::TZipEngine engine;
    engine.RecreateDirs = true;
    engine.OEMConvert = qor::zip::OemConvert::oemFlexible;
    // Without an end record the local headers are scanned for entries; when
    // there are none the file is not a ZIP archive.
    engine.IncompleteZipMode = qor::zip::TIncompleteZipMode::izAssumeBad;
    engine.Password = args.password.value_or(std::string());
    int failures = 0;
    engine.OnEntryDone = [&](const qor::zip::TZipHeaderInfo& entry, const std::string& path,
                             qor::zip::EntryOutcome outcome) {
        using qor::zip::EntryOutcome;
        const bool failed = outcome != EntryOutcome::Extracted && outcome != EntryOutcome::Folder &&
                            outcome != EntryOutcome::Skipped;
        if (failed) ++failures;
        const std::string shown = path.empty() ? qor::tools::Shown(entry.Path()) : Shown(path, args.destination);
        std::fprintf(stdout, "%s: %s\n", OutcomeText(outcome), shown.c_str());
        std::fflush(stdout);
    };
    try {
        engine.SetZipName(args.archive);
        engine.SetDestDir(args.destination);
        engine.ReadDirectory();
        if (engine.Count() == 0 && IsEmptyFile(args.archive)) {
            std::fprintf(stderr, "zipx: %s: not a ZIP archive (an empty file)\n", args.archive.c_str());
            return kExitError;
        }
        if (engine.DirectoryRecovered()) {
            std::fprintf(stderr,
                         "zipx: %s: no end record (the archive is cut short or damaged); %d entries found by "
                         "scanning it\n",
                         args.archive.c_str(), engine.Count());
            ++failures;
        }
        // Stored paths use '\'; patterns may use either separator.
        for (const std::string& pattern : args.patterns) {
            std::string p = pattern;
            std::replace(p.begin(), p.end(), '/', '\\');
            engine.FilesList.push_back(p);
            bool any = false;
            for (int i = 0; i < engine.Count() && !any; ++i)
                any = qor::zip::MatchesPattern(qor::zip::LowerCaseName(p),
                                               qor::zip::LowerCaseName(engine.Entry(i).Path()));
            if (!any) {
                std::fprintf(stderr, "zipx: no entry matches %s\n", pattern.c_str());
                ++failures;
            }
        }
        engine.DoAll = args.patterns.empty();
        engine.ExtractSelected();
    } catch (const qor::zip::EBadZipFile&) {
        std::fflush(stdout);
        std::fprintf(stderr, "zipx: %s: not a ZIP archive (no end record, and no entry found by scanning it)\n",
                     args.archive.c_str());
        return kExitError;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        if (qor::platform::BreakSignaled()) return qor::tools::Interrupted(kZipx);
        std::fprintf(stderr, "zipx: %s: %s\n", args.archive.c_str(), error.what());
        return kExitError;
    }
    if (failures > 0) std::fprintf(stderr, "zipx: %d failure(s)\n", failures);
    return failures > 0 ? kExitFailures : kExitOk;
}
