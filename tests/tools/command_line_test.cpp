// What every console tool shares: how a command line is read, the one
// wording of a wrong command line and of --help (checked on each tool as a
// program), the destination folder and the exit on Ctrl-C.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/destination.h"
#include "console/exit_status.h"
#include "testutil/cab_files.h"

namespace {

namespace fs = std::filesystem;
using qor::tools::Arguments;

// ReadArguments skips argv[0], so a program name is put first. The table makes --value take a
// value and --flag take none.
Arguments Read(std::vector<const char*> words) {
    words.insert(words.begin(), "tool");
    return qor::tools::ReadArguments(static_cast<int>(words.size()), words.data(),
                                     {{"--value", true}, {"--flag", false}});
}

TEST(ToolCommandLine, OptionsOperandsHelpAndErrors) {
    struct Case {
        std::vector<const char*> words;
        bool help;
        std::map<std::string, std::string> options;
        std::vector<std::string> operands;
        std::string error;
    };
    // Traced cases: "--value=x=y" then "--value=" leave "" because the last one wins; "--" makes
    // every later word an operand; "-" is an operand. An unknown option is dropped but parsing
    // goes on, and only the first error is kept ("-x" before "--bogus"). A flag given a value is
    // unknown.
    const Case cases[] = {
        {{}, false, {}, {}, ""},
        {{"a", "-", "b"}, false, {}, {"a", "-", "b"}, ""},
        {{"--value", "v", "a", "--flag"}, false, {{"--value", "v"}, {"--flag", ""}}, {"a"}, ""},
        {{"--value=x=y", "--value=", "a"}, false, {{"--value", ""}}, {"a"}, ""},
        {{"--value=1", "--value", "2"}, false, {{"--value", "2"}}, {}, ""},
        {{"--", "--flag", "-h", "--bogus"}, false, {}, {"--flag", "-h", "--bogus"}, ""},
        {{"a", "--bogus", "b"}, false, {}, {"a", "b"}, "unknown option '--bogus'"},
        {{"-x", "--bogus"}, false, {}, {}, "unknown option '-x'"},
        {{"--flag=1"}, false, {}, {}, "unknown option '--flag=1'"},
        {{"a", "--value"}, false, {}, {"a"}, "--value needs a value"},
        // --help anywhere among the options wins over an error before it.
        {{"--bogus", "-h"}, true, {}, {}, "unknown option '--bogus'"},
        {{"a", "--help", "b"}, true, {}, {"a", "b"}, ""},
    };
    for (const Case& c : cases) {
        const Arguments a = Read(c.words);
        // Each case is labelled by its first word, or "(none)" for the empty command line.
        SCOPED_TRACE(c.words.empty() ? std::string("(none)") : std::string(c.words[0]));
        EXPECT_EQ(a.help, c.help);
        EXPECT_EQ(a.options, c.options);
        EXPECT_EQ(a.operands, c.operands);
        EXPECT_EQ(a.error, c.error);
    }
}

TEST(ToolCommandLine, SynopsisIsTheUsageLineAndItsIndentedFollowers) {
    // Synopsis keeps the Usage line and the indented lines right after it. It stops at the first
    // other line, so a later indented line is lost, and a blank line also stops it. A missing
    // final newline is added, and text with no usage line gives "".
    EXPECT_EQ(qor::tools::Synopsis("Usage: t A\n       t B\nDoes things.\n  indented later\n"),
              "Usage: t A\n       t B\n");
    EXPECT_EQ(qor::tools::Synopsis("Usage: t A\n\n  after a blank\n"), "Usage: t A\n");
    EXPECT_EQ(qor::tools::Synopsis("Usage: t A"), "Usage: t A\n");
    EXPECT_EQ(qor::tools::Synopsis("No usage line\n"), "");
}

TEST(ToolDestination, MadeWithItsParentsOrSaidWhyNot) {
    const fs::path root = cab_files::TempFolder("tool-destination");
    ASSERT_FALSE(root.empty());
    const qor::tools::Tool tool{"t", "Usage: t\n"};
    // Missing parents are made too, three levels here.
    EXPECT_TRUE(qor::tools::MakeDestination(tool, (root / "a" / "b" / "c").string()));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    // An existing folder given with a trailing slash still succeeds.
    EXPECT_TRUE(qor::tools::MakeDestination(tool, (root / "a").string() + "/"));
    std::ofstream(root / "file") << "x";
    testing::internal::CaptureStderr();
    // The parent is a regular file, so no folder can be made; the message is "name: cannot create
    // PATH" on standard error.
    EXPECT_FALSE(qor::tools::MakeDestination(tool, (root / "file" / "sub").string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "t: cannot create " + (root / "file" / "sub").string() + "\n");

    // Ctrl-C: the file being written goes, the status is 130.
    std::ofstream(root / "partial") << "half";
    testing::internal::CaptureStderr();
    // Interrupted removes only the path named; the unrelated "file" stays, checked below.
    EXPECT_EQ(qor::tools::Interrupted(tool, (root / "partial").string()), 130);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "t: interrupted\n");
    EXPECT_FALSE(fs::exists(root / "partial"));
    EXPECT_TRUE(fs::exists(root / "file"));
    fs::remove_all(root);
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Each argument is put in single quotes after the program path. Standard input is /dev/null so no
// question waits, and stdout and stderr go to separate files that each run overwrites.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args, const fs::path& scratch) {
    std::string line = "'" + std::string(QOR_BIN_DIR) + "/" + tool + "'";
    for (const std::string& a : args) line += " '" + a + "'";
    line += " </dev/null >'" + (scratch / "out").string() + "' 2>'" + (scratch / "err").string() + "'";
    ToolRun run;
    const int status = std::system(line.c_str());
    // A tool killed by a signal has no exit code and is recorded as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = cab_files::ReadFile(scratch / "out");
    run.err = cab_files::ReadFile(scratch / "err");
    return run;
}

// Every tool: --help is its usage on standard output with status 0; a wrong
// command line is what is wrong, the synopsis of that usage and the hint to
// --help on standard error, with status 2, and nothing on standard output.
TEST(ToolCommandLine, EveryToolWordsHelpAndWrongCommandLinesAlike) {
    const fs::path scratch = cab_files::TempFolder("tool-command-line");
    ASSERT_FALSE(scratch.empty());
    struct Wrong {
        std::vector<std::string> args;
        std::string what;
    };
    // Per tool, each wrong command line with the exact words that must head its error message.
    const std::vector<std::pair<std::string, std::vector<Wrong>>> tools = {
        {"kelt", {{{}, "no command given"}, {{"extract", "a.arj"}, "unknown command 'extract'"}}},
        {"zipx",
         {{{}, "no archive given"},
          {{"a.zip"}, "no destination given"},
          {{"--password"}, "--password needs a value"},
          {{"--bogus", "a.zip", "d"}, "unknown option '--bogus'"}}},
        {"cabx", {{{}, "ARCHIVE and DEST are needed"}, {{"a", "b", "c"}, "too many arguments"}}},
        {"vesklib",
         {{{"add", "a", "b"}, "unknown command 'add'"},
          {{"list"}, "wrong number of arguments for list"},
          {{"unpack", "--threads=x", "a", "d"}, "--threads takes a number from 1 to 64"}}},
    };
    for (const auto& [tool, wrongs] : tools) {
        SCOPED_TRACE(tool);
        const ToolRun help = RunTool(tool, {"--help"}, scratch);
        EXPECT_EQ(help.status, 0);
        // The help must start with "Usage: " and the tool's name, mention the exit statuses and
        // leave standard error empty.
        EXPECT_EQ(help.out.rfind("Usage: " + tool + " ", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("Exit status:"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
        // The expected synopsis is taken from the tool's own help, so the check follows whatever
        // usage each tool prints.
        const std::string synopsis = qor::tools::Synopsis(help.out.c_str());
        for (const Wrong& wrong : wrongs) {
            const ToolRun run = RunTool(tool, wrong.args, scratch);
            EXPECT_EQ(run.status, 2) << wrong.what;
            EXPECT_EQ(run.out, "") << wrong.what;
            // The whole of standard error: what is wrong, the synopsis, then the hint to --help,
            // each ending in a newline.
            EXPECT_EQ(run.err, tool + ": " + wrong.what + "\n" + synopsis + "Try '" + tool +
                                   " --help' for more information.\n");
        }
    }
    fs::remove_all(scratch);
}

}  // namespace
