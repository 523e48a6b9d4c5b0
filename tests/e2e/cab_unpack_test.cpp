// qorunpack --console on cabinets: the first file of each wild cabinet
// lands in the destination and the success message names it (a first
// file continued from an earlier cabinet fails); a text file
// named .cab and a program without cabinet.so end in the component's error
// message alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testutil/cab_files.h"
#include "testutil/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace cab_files;

class CabUnpack : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_)) GTEST_SKIP() << "qorunpack is not built in " << QOR_BIN_DIR;
        root_ = TempFolder("e2e-cab");
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "dest");
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }
    child_process::Run Unpack(const fs::path& program, const fs::path& archive) {
        return child_process::RunAndInterrupt({program.string(), "--console", archive.string(), (root_ / "dest").string()},
                                              {{"QOR_SHELL_OPEN", "true"}}, "");
    }
    fs::path program_ = fs::path(QOR_BIN_DIR) / "qorunpack";
    fs::path root_;
};

TEST_F(CabUnpack, FirstFileOfEachWildCabinet) {
    if (!fs::exists(WildFolder() / "MANIFEST.tsv")) GTEST_SKIP() << "no fixtures at " << WildFolder();
    for (const auto& [cabinet, members] : WildCabinets()) {
        SCOPED_TRACE(cabinet);
        fs::remove_all(root_ / "dest");
        fs::create_directories(root_ / "dest");
        const auto run = Unpack(program_, WildFolder() / cabinet);
        const Member& first = members.front();
        if (first.fromPrevious) {
            // Its data begin in an earlier cabinet: the extraction fails
            // silently and the dispatcher reports the archive.
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(run.output.find("Не удалось распаковать файл: \n" + (WildFolder() / cabinet).string()),
                      std::string::npos) << run.output;
            EXPECT_TRUE(fs::is_empty(root_ / "dest"));
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Ура! Получилось! Вроде бы.\nФайл: " + first.name), std::string::npos)
            << run.output;
        // Only item 0, directly in the destination, with its content.
        EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "dest"), fs::directory_iterator()), 1);
        EXPECT_EQ(Crc32(ReadFile(root_ / "dest" / first.name)), first.crc);
    }
}

TEST_F(CabUnpack, ErrorsReachTheDefaultErrorBoxOnly) {
    WriteFile(root_ / "text.cab", "only text\n");
    const auto notCab = Unpack(program_, root_ / "text.cab");
    EXPECT_EQ(notCab.exitCode, 1) << notCab.output;
    EXPECT_NE(notCab.output.find("Invalid file - not a cabinet file"), std::string::npos) << notCab.output;
    EXPECT_EQ(notCab.output.find("Не удалось распаковать файл"), std::string::npos) << notCab.output;

    // A copy of the program with an empty somelibs beside it.
    fs::create_directories(root_ / "bin" / "somelibs");
    fs::copy_file(program_, root_ / "bin" / "qorunpack");
    fs::create_symlink(fs::canonical(fs::path(QOR_BIN_DIR) / ".." / "lib"), root_ / "lib");
    if (!fs::exists(WildFolder() / "cab" / "mixed.cab")) GTEST_SKIP() << "no fixtures at " << WildFolder();
    const auto noLibrary = Unpack(root_ / "bin" / "qorunpack", WildFolder() / "cab" / "mixed.cab");
    EXPECT_EQ(noLibrary.exitCode, 1) << noLibrary.output;
    EXPECT_NE(noLibrary.output.find("Cannot load cabinet.dll"), std::string::npos) << noLibrary.output;
}

}  // namespace
