// qorunpack --console as a script would run it, without a display: the
// messages of an unknown format, and of a format whose library is missing
// from an empty somelibs folder beside the program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "testutil/requirement.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun RunProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class QorunpackConsole : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path built = fs::path(QOR_BIN_DIR) / "qorunpack";
        QOR_REQUIRE(fs::exists(built), "qorunpack is not built in " << QOR_BIN_DIR);
        fs::create_directories(QOR_TEST_TMP);
        std::string pattern = std::string(QOR_TEST_TMP) + "/e2e-qorunpack.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // A copy of the program with an empty somelibs beside it; its
        // platform library is found through ../lib as in the build tree.
        fs::create_directories(root_ / "bin" / "somelibs");
        fs::copy_file(built, root_ / "bin" / "qorunpack");
        fs::create_symlink(fs::canonical(fs::path(QOR_BIN_DIR) / ".." / "lib"), root_ / "lib");
        fs::create_directories(root_ / "dest");
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }
    ProgramRun Unpack(const std::string& archive) {
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QOR_SHELL_OPEN=true '" +
                                    (root_ / "bin" / "qorunpack").string() + "' --console '" + archive +
                                    "' '" + (root_ / "dest").string() + "' </dev/null 2>&1";
        return RunProgram(command);
    }
    // Position of `text` in `output` after `from`, or npos.
    static std::size_t After(const std::string& output, const std::string& text, std::size_t from) {
        return from == std::string::npos ? std::string::npos : output.find(text, from);
    }
    fs::path root_;
};

TEST_F(QorunpackConsole, HelpIsAUsageTextAndSuccess) {
    for (const char* help : {"--help", "-h", "--console --help"}) {
        const ProgramRun run = RunProgram("'" + (root_ / "bin" / "qorunpack").string() + "' " + help + " 2>/dev/null");
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(run.output.rfind("Usage: qorunpack [--console] [ARCHIVE DEST]", 0), 0u) << help << "\n" << run.output;
        EXPECT_NE(run.output.find("130"), std::string::npos) << run.output;
    }
    // Wrong arguments: what is wrong, the usage line and the hint to --help
    // on standard error, nothing on standard output, status 2.
    const std::string program = "'" + (root_ / "bin" / "qorunpack").string() + "' ";
    for (const auto& [args, what] : {std::pair<std::string, std::string>{"one", "ARCHIVE and DEST go together"},
                                     {"a b c", "ARCHIVE and DEST go together"},
                                     {"--bogus a b", "unknown option '--bogus'"},
                                     {"--console", "--console needs ARCHIVE DEST"}}) {
        const ProgramRun wrong = RunProgram(program + args + " </dev/null 2>&1 >/dev/null");
        EXPECT_EQ(wrong.status, 2) << args;
        EXPECT_EQ(wrong.output, "qorunpack: " + what +
                                    "\nUsage: qorunpack [--console] [ARCHIVE DEST]\n"
                                    "Try 'qorunpack --help' for more information.\n")
            << args;
        EXPECT_EQ(RunProgram(program + args + " </dev/null 2>/dev/null").output, "") << args;
    }
}

TEST_F(QorunpackConsole, UnknownFormatThenFailureNamingTheArchive) {
    const std::string archive = (root_ / "some.unknown").string();
    const ProgramRun run = Unpack(archive);
    EXPECT_EQ(run.status, 1) << run.output;
    std::size_t at = After(run.output, "Не пойму, что за формат файла?", 0);
    at = After(run.output, "Не удалось распаковать файл: ", at);
    at = After(run.output, archive, at);
    EXPECT_NE(at, std::string::npos) << run.output;
}

TEST_F(QorunpackConsole, MissingLibraryShowsFourPanicBoxesInOrder) {
    const std::string archive = (root_ / "a.lzh").string();
    const ProgramRun run = Unpack(archive);
    EXPECT_EQ(run.status, 1) << run.output;
    std::size_t at = 0;
    for (const char* text : {"MorlOpenArchive: LHA.DLL not loaded.", "MorlFindFirst: LHA.DLL not loaded.",
                             "MorlCloseArchive: LHA.DLL not loaded.", "Morl: LHA.DLL not loaded.",
                             "Не удалось распаковать файл: "}) {
        at = After(run.output, text, at);
        EXPECT_NE(at, std::string::npos) << text << "\n" << run.output;
    }
    EXPECT_NE(After(run.output, archive, at), std::string::npos) << run.output;
}

TEST_F(QorunpackConsole, MissingPluginOrLibraryFailsOnlyItsOwnFormat) {
    // The program starts without them; each run ends in the failure message
    // alone (ACE in no message at all), and the next format still works.
    for (const char* name : {"a.ha", "a.7z", "a.uha", "a.rar", "a.sqx", "a.ace"}) {
        const std::string archive = (root_ / name).string();
        std::ofstream(archive) << "not an archive";
        const ProgramRun run = Unpack(archive);
        const bool silent = std::string(name) == "a.ace";
        EXPECT_EQ(run.status, 1) << name << "\n" << run.output;
        EXPECT_EQ(run.output.find("PANIC!!"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Сбой"), std::string::npos) << run.output;
        EXPECT_EQ(After(run.output, "Не удалось распаковать файл: ", 0) != std::string::npos, !silent)
            << name << "\n" << run.output;
    }
    const ProgramRun unknown = Unpack((root_ / "some.unknown").string());
    EXPECT_NE(unknown.output.find("Не пойму, что за формат файла?"), std::string::npos) << unknown.output;
}

// The ZIP row, end to end: an archive made by zip from a folder gives its
// first file, without the folder, even with an empty somelibs.
TEST_F(QorunpackConsole, ZipArchiveGivesItsFirstFile) {
    fs::create_directories(root_ / "src" / "docs");
    std::ofstream(root_ / "src" / "docs" / "readme.txt") << "read me";
    QOR_REQUIRE(std::system("command -v zip >/dev/null 2>&1") == 0, "zip is not installed");
    const std::string zip = "cd '" + (root_ / "src").string() + "' && zip -q -r ../docs.zip docs";
    ASSERT_EQ(std::system(zip.c_str()), 0) << "zip failed: " << zip;
    const ProgramRun run = Unpack((root_ / "docs.zip").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Файл: readme.txt"), std::string::npos) << run.output;
    std::ifstream in(root_ / "dest" / "readme.txt");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "read me");
}

// Paths given relative to the folder the program starts in stay relative to
// it, whatever folder an engine makes current while it works (the .vesklib
// engine moves to the archive's folder).
TEST_F(QorunpackConsole, RelativePathsAreTakenFromTheStartingFolder) {
    const fs::path vesklib = fs::path(QOR_BIN_DIR) / "vesklib";
    QOR_REQUIRE(fs::exists(vesklib), "vesklib is not built in " << QOR_BIN_DIR);
    fs::create_directories(root_ / "src");
    fs::create_directories(root_ / "work" / "out");
    std::ofstream(root_ / "src" / "note.txt") << "a note";
    const std::string pack = "cd '" + (root_ / "src").string() + "' && '" + vesklib.string() +
                             "' pack ../notes.vesklib note.txt >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    const ProgramRun run = RunProgram("cd '" + (root_ / "work").string() +
                                      "' && env -u DISPLAY -u WAYLAND_DISPLAY QOR_SHELL_OPEN=true '" +
                                      (root_ / "bin" / "qorunpack").string() +
                                      "' --console ../notes.vesklib out </dev/null 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(root_ / "work" / "out" / "note.txt");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "a note");
}

}  // namespace
