// qorunpack --console on an ARJ archive whose first member does not fit on
// the disk: the row reports failure, exits 1, and leaves no partial file.
// The archive is made at test time with the arj archiver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testutil/child_process.h"

namespace {

namespace fs = std::filesystem;

TEST(ArjFullDisk, TheRowFailsAndLeavesNoPartialFile) {
    const fs::path program = fs::path(QOR_BIN_DIR) / "qorunpack";
    ASSERT_TRUE(fs::exists(program));
    ASSERT_TRUE(fs::exists(fs::path(QOR_BIN_DIR) / "somelibs" / "Kelt32J.DLL"));
    if (std::system("command -v arj >/dev/null 2>&1") != 0) GTEST_SKIP() << "arj is not installed";
    fs::create_directories(QOR_TEST_TMP);
    std::string pattern = std::string(QOR_TEST_TMP) + "/e2e-arj-full.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "src");
    std::string text;
    for (int i = 0; text.size() < 300000; ++i) text += "line " + std::to_string(static_cast<long long>(i) * 104729 % 65521) + "\n";
    std::ofstream(root / "src" / "first.txt", std::ios::binary) << text;
    const std::string make = "cd '" + (root / "src").string() + "' && arj a -m1 ../a.arj first.txt >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);

    const auto run = child_process::RunWithFullDisk(
        {program.string(), "--console", (root / "a.arj").string(), (root / "dest").string()}, 32 * 1024,
        {{"QOR_SHELL_OPEN", "true"}, {"QOR_REGISTRY", (root / "registry.ini").string()}, {"DISPLAY", ""}});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Не удалось распаковать файл: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Получилось"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(root / "dest" / "first.txt"));
    fs::remove_all(root);
}

}  // namespace
