// Ctrl-C during `qorunpack --console` on a large ARJ member: the ARJ
// library stops with "Break signaled.", the member's partial file is
// removed, and the program exits with 130. A stored setting adds -hts-15,
// whose pauses keep the member going long enough to be interrupted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testutil/child_process.h"

namespace {

namespace fs = std::filesystem;

TEST(ArjBreak, CtrlCStopsTheExtractionAndRemovesThePartialFile) {
    const fs::path program = fs::path(QOR_BIN_DIR) / "qorunpack";
    if (!fs::exists(program)) GTEST_SKIP() << "qorunpack is not built in " << QOR_BIN_DIR;
    if (!fs::exists(fs::path(QOR_BIN_DIR) / "somelibs" / "Kelt32J.DLL"))
        GTEST_SKIP() << "the ARJ library is not built in " << QOR_BIN_DIR << "/somelibs";
    if (std::system("command -v arj >/dev/null 2>&1") != 0) GTEST_SKIP() << "the arj archiver is not installed";
    fs::create_directories(QOR_TEST_TMP);
    std::string pattern = std::string(QOR_TEST_TMP) + "/e2e-break.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "dest");
    std::ofstream(root / "big.bin").close();
    fs::resize_file(root / "big.bin", 128u << 20);
    ASSERT_EQ(std::system(("cd '" + root.string() + "' && arj a -m0 big.arj big.bin >/dev/null 2>&1").c_str()), 0);
    fs::remove(root / "big.bin");
    std::ofstream(root / "registry.ini") << "[Software\\DazoduruZoz\\KELT32]\n\"InitOption\"=\"-hts-15\"\n";

    // The progress window names the member once its file is open.
    const child_process::Run run = child_process::RunAndInterrupt(
        {program.string(), "--console", (root / "big.arj").string(), (root / "dest").string()},
        {{"QOR_REGISTRY", (root / "registry.ini").string()}, {"QOR_SHELL_OPEN", "true"}, {"LANG", "C.UTF-8"}},
        "big.bin");
    ASSERT_TRUE(run.interrupted) << run.output;
    EXPECT_EQ(run.exitCode, 130) << run.output;
    EXPECT_NE(run.output.find("Break signaled."), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(root / "dest")) << run.output;
    fs::remove_all(root);
}

}  // namespace
