// Loading libraries from the program's folder, the temporary folder, the
// shell's "open" and the locale facts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/testutil/temp_dir.h"
#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"
#include "qor/platform/process.h"

using namespace qor::platform;
using qor::testutil::EnvGuard;
using qor::testutil::TempDir;

namespace {

using ProbeFn = const char* (*)();

// Finds the exported probe_name and calls it, so a test can tell which build of the probe was
// loaded; a missing symbol gives a fixed marker text instead of a call through a null pointer.
std::string ProbeName(LibraryHandle lib) {
    auto fn = reinterpret_cast<ProbeFn>(GetProcAddress(lib, "probe_name"));
    return fn ? fn() : "<no probe_name>";
}

// Runs a test body in another current folder and comes back.
class ElsewhereFolder : public ::testing::Test {
protected:
    // Remembers the current folder, or "/" if it cannot be read, then moves into the fixture's
    // fresh temporary folder, so relative names resolve against a folder that holds only what the
    // test puts there.
    void SetUp() override {
        before_ = GetCurrentDirectory().value_or("/");
        ASSERT_TRUE(SetCurrentDirectory(dir_.path()));
    }
    // TearDown runs before the members are destroyed, so the old folder is current again by the
    // time dir_ removes the temporary one.
    void TearDown() override { SetCurrentDirectory(before_); }
    TempDir dir_;
    std::string before_;
};

TEST_F(ElsewhereFolder, RelativeLibraryPathsLookInTheProgramFolderFirst) {
    // A decoy of the same relative name in the current folder must lose.
    std::filesystem::create_directories("probe-libs");
    // The decoy sits under the same relative name as the real probe beside the program, so only
    // the order of the search decides which file is loaded.
    std::filesystem::copy_file(QOR_PROBE_DECOY, "probe-libs/probe.so");
    // This name exists only in the current folder and checks the fallback when nothing of that
    // name lies beside the program.
    std::filesystem::copy_file(QOR_PROBE_DECOY, "only-here.so");
    ASSERT_TRUE(std::filesystem::exists(ProgramDirectory() + "probe-libs/probe.so"))
        << "the probe library is built beside the test program";

    // The name uses a backslash, while the module path checked below uses '/', so the loader must
    // accept both separators.
    LibraryHandle lib = LoadLibrary("probe-libs\\probe.so");
    ASSERT_NE(lib, nullptr) << LastLibraryError();
    EXPECT_EQ(ProbeName(lib), "probe");
    // The path of the file that holds the symbol must be the copy in the program folder, which
    // rules out the decoy.
    EXPECT_EQ(ModulePathOf(GetProcAddress(lib, "probe_name")), ProgramDirectory() + "probe-libs/probe.so");

    // Not beside the program: the path as given, from the current folder.
    LibraryHandle here = LoadLibrary("only-here.so");
    ASSERT_NE(here, nullptr) << LastLibraryError();
    EXPECT_EQ(ProbeName(here), "decoy");
    EXPECT_TRUE(FreeLibrary(here));
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(Libraries, FailuresAreReportedNotFatal) {
    // Each failing call must return null and leave a message and a last-error code. The code is
    // checked right after each call, and each kind of failure expects its own value.
    EXPECT_EQ(LoadLibrary("no-such-folder\\missing.so"), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());
    EXPECT_EQ(GetLastError(), 126u);
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "probe_name"), nullptr);
    EXPECT_EQ(GetLastError(), 6u);
    EXPECT_FALSE(FreeLibrary(nullptr));

    // A file that is not a library.
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete before
    // LoadLibrary reads it.
    std::ofstream(dir / "fake.so") << "not an ELF file";
    EXPECT_EQ(LoadLibrary(dir / "fake.so"), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());

    // This test stays in the starting folder, so the relative name resolves only because the probe
    // library is built beside the test program.
    LibraryHandle lib = LoadLibrary("probe-libs/probe.so");
    ASSERT_NE(lib, nullptr) << LastLibraryError();
    EXPECT_EQ(GetProcAddress(lib, "no_such_function"), nullptr);
    EXPECT_EQ(GetLastError(), 127u);
    // A null symbol name must yield null rather than crash.
    EXPECT_EQ(GetProcAddress(lib, nullptr), nullptr);
    FreeLibrary(lib);
}

TEST(Program, PathAndFolderAgree) {
    const std::string path = ProgramPath();
    const std::string dir = ProgramDirectory();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(path.substr(0, dir.size()), dir);
    // The expected file name is the name of the test target; renaming the target breaks this
    // check.
    EXPECT_EQ(path.substr(dir.size()), "platform_process_test");
    // Any address inside the program, here a function of this file, maps back to the program's own
    // path.
    EXPECT_EQ(ModulePathOf(reinterpret_cast<const void*>(&ProbeName)), path);
    EXPECT_EQ(ModulePathOf(nullptr), "");
}

TEST(TempPath, AlwaysOneTrailingSlash) {
    EnvGuard tmp("TMPDIR");
    // An unset or empty TMPDIR falls back to "/tmp/". A run of trailing slashes becomes one slash,
    // and "/" stays "/".
    const struct { const char* value; const char* expected; } cases[] = {
        {nullptr, "/tmp/"}, {"", "/tmp/"}, {"/var/tmp", "/var/tmp/"}, {"/var/tmp//", "/var/tmp/"}, {"/", "/"},
    };
    for (const auto& c : cases) {
        tmp.set(c.value);
        EXPECT_EQ(GetTempPath(), c.expected) << (c.value ? c.value : "unset");
    }
}

TEST(ShellOpen, StartsTheOpenerWithoutWaitingAndLeavesNoZombie) {
    TempDir dir;
    const std::string marker = dir / "opened";
    const std::string script = dir / "opener.sh";
    {
        // The inner scope closes the stream, so the script is on disk before it is made executable
        // and run.
        std::ofstream s(script);
        // Slow on purpose: the call must return before the opener ends.
        s << "#!/bin/sh\nsleep 1\nprintf '%s' \"$1\" > '" << marker << ".tmp'\nmv '" << marker
          << ".tmp' '" << marker << "'\n";
    }
    // owner_all replaces the mode with read, write and execute for the owner alone, which is
    // enough to run the script.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // QOR_SHELL_OPEN names the program ShellOpenFolder starts. The folder arrives as that
    // program's first argument.
    EnvGuard opener("QOR_SHELL_OPEN", script.c_str());

    // The script sleeps one second before it writes, so a missing marker right after the call
    // shows the call did not wait. The backslash in the argument must arrive as '/'.
    ASSERT_TRUE(ShellOpenFolder("/some\\folder"));
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the opener was waited for";

    // Polls at most 200 times with 50 ms sleeps, about 10 seconds in all. The script writes to
    // .tmp and then renames, so the marker only appears once it holds the full text.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) Sleep(50);
    std::ifstream in(marker);
    std::string arg((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(arg, "/some/folder");
    // The intermediate child was reaped and the opener is not our child.
    int status = 0;
    // waitpid(-1) failing with ECHILD means this process has no children left: no unreaped
    // intermediate child, and the opener is not a child either.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // An opener that does not exist must make the call report failure.
    opener.set((dir / "missing-opener").c_str());
    EXPECT_FALSE(ShellOpenFolder(dir.path()));
}

TEST(Locale, LanguageAndNumberFormatFollowTheEnvironment) {
    // All four variables are restored afterwards. LC_ALL, LC_MESSAGES and LC_NUMERIC are cleared,
    // so only LANG decides inside the loop.
    EnvGuard all("LC_ALL"), messages("LC_MESSAGES"), numeric("LC_NUMERIC"), lang("LANG");
    all.set(nullptr);
    messages.set(nullptr);
    numeric.set(nullptr);
    // An unset LANG and the C locale must give the same id and decimal separator as en_US.
    const struct { const char* lang; unsigned id; const char* decimal; } cases[] = {
        {"ja_JP.UTF-8", 0x0411, "."},
        {"ru_RU.UTF-8", 0x0419, ","},
        {"de_DE.UTF-8", 0x0407, ","},
        {"en_US.UTF-8", 0x0409, "."},
        {"C.UTF-8", 0x0409, "."},
        {nullptr, 0x0409, "."},
    };
    for (const auto& c : cases) {
        lang.set(c.lang);
        EXPECT_EQ(GetUserDefaultLangID(), c.id) << (c.lang ? c.lang : "unset");
        const NumberFormat f = GetUserNumberFormat();
        EXPECT_EQ(f.decimal, c.decimal) << (c.lang ? c.lang : "unset");
        EXPECT_FALSE(f.thousand.empty());
        // A thousands separator equal to the decimal separator would make formatted numbers
        // ambiguous.
        EXPECT_NE(f.thousand, f.decimal);
    }
    lang.set("en_US.UTF-8");
    // LC_ALL is set after LANG and must take precedence over it.
    all.set("ja_JP.UTF-8");
    EXPECT_EQ(GetUserDefaultLangID(), 0x0411u) << "LC_ALL wins over LANG";
}

}  // namespace
