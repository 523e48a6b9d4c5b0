// .vesklib archives that are damaged or hostile, or a disk that fills up,
// through both ways of unpacking them: `vesklib unpack` and
// `qorunpack --console`. A member that fails leaves no file behind and the
// run says so in its exit status.
//
// The archives of tests/data/vesklib were made with `vesklib pack` and one
// edit each:
//   bad_crc.vesklib        one member (crc.txt, 94 bytes of text, one block);
//                          the first byte of its block's CRC inverted.
//   shared_blocks.vesklib  first.txt, second.txt and apart.txt, one block
//                          each; the DataOffset of second.txt's directory
//                          record set to that of first.txt, so both name the
//                          same block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testutil/cab_files.h"
#include "testutil/child_process.h"
#include "testutil/vesklib_samples.h"

namespace {

namespace fs = std::filesystem;
using cab_files::ReadFile;
using cab_files::WriteFile;

const fs::path kData = fs::path(QOR_TEST_DATA) / "vesklib";
const std::string kVesklib = std::string(QOR_BIN_DIR) + "/vesklib";
const std::string kQorunpack = std::string(QOR_BIN_DIR) + "/qorunpack";
constexpr const char* kSuccess = "Ура! Получилось!";

class VeskDamaged : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& program : {kVesklib, kQorunpack})
            if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
        root_ = cab_files::TempFolder("vesk-damaged");
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }
    // `limit` above 0: no file may grow past that many bytes (a full disk).
    child_process::Run Tool(const fs::path& archive, const fs::path& dest, rlim_t limit = 0) {
        return child_process::RunAndInterrupt({kVesklib, "unpack", archive.string(), dest.string()}, {}, "", limit);
    }
    child_process::Run Row(const fs::path& archive, const fs::path& dest, rlim_t limit = 0) {
        return child_process::RunAndInterrupt({kQorunpack, "--console", archive.string(), dest.string()},
                                              {{"QOR_SHELL_OPEN", "true"}}, "", limit);
    }
    fs::path root_;
};

TEST_F(VeskDamaged, BlockFailingItsCrcIsAFailedMemberWithoutFile) {
    const auto tool = Tool(kData / "bad_crc.vesklib", root_ / "tool");
    EXPECT_EQ(tool.exitCode, 1) << tool.output;
    EXPECT_NE(tool.output.find("crc.txt: CRC does not match!"), std::string::npos) << tool.output;
    EXPECT_FALSE(fs::exists(root_ / "tool" / "crc.txt"));

    fs::create_directories(root_ / "row");
    const auto row = Row(kData / "bad_crc.vesklib", root_ / "row");
    EXPECT_EQ(row.exitCode, 1) << row.output;
    const size_t crc = row.output.find("CRC does not match!");
    EXPECT_NE(crc, std::string::npos) << row.output;
    EXPECT_NE(row.output.find("Не удалось распаковать файл", crc), std::string::npos) << row.output;
    EXPECT_EQ(row.output.find(kSuccess), std::string::npos) << row.output;
    EXPECT_FALSE(fs::exists(root_ / "row" / "crc.txt"));
}

TEST_F(VeskDamaged, MemberReadingAnotherMembersBlocksIsRefusedByName) {
    const auto tool = Tool(kData / "shared_blocks.vesklib", root_ / "tool");
    EXPECT_EQ(tool.exitCode, 1) << tool.output;
    EXPECT_NE(tool.output.find("second.txt: its data overlaps that of first.txt, skipped"), std::string::npos)
        << tool.output;
    EXPECT_EQ(ReadFile(root_ / "tool" / "first.txt"), "first member\n");
    EXPECT_EQ(ReadFile(root_ / "tool" / "apart.txt"), "kept apart\n");
    EXPECT_FALSE(fs::exists(root_ / "tool" / "second.txt"));

    // The row takes the first member, the first to read its blocks.
    fs::create_directories(root_ / "row");
    const auto row = Row(kData / "shared_blocks.vesklib", root_ / "row");
    EXPECT_EQ(row.exitCode, 0) << row.output;
    EXPECT_EQ(ReadFile(root_ / "row" / "first.txt"), "first member\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "row"), fs::directory_iterator()), 1);
}

TEST_F(VeskDamaged, FullDiskFailsTheMemberAndRemovesItsFile) {
    WriteFile(root_ / "in" / "big.txt", vesklib_samples::Text(1 << 20, 5));  // three blocks
    WriteFile(root_ / "in" / "small.txt", "small\n");
    const fs::path archive = root_ / "big.vesklib";
    const auto packed = child_process::RunAndInterrupt(
        {kVesklib, "pack", archive.string(), (root_ / "in/small.txt").string(), (root_ / "in/big.txt").string()},
        {}, "");
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    const rlim_t limit = 64 << 10;

    const auto tool = Tool(archive, root_ / "tool", limit);
    EXPECT_EQ(tool.exitCode, 1) << tool.output;
    EXPECT_NE(tool.output.find("big.txt: Cannot write to file"), std::string::npos) << tool.output;
    EXPECT_FALSE(fs::exists(root_ / "tool" / "big.txt"));
    EXPECT_EQ(ReadFile(root_ / "tool" / "small.txt"), "small\n");

    // The row's first member is the large one here.
    const fs::path bigFirst = root_ / "big_first.vesklib";
    ASSERT_EQ(child_process::RunAndInterrupt({kVesklib, "pack", bigFirst.string(), (root_ / "in/big.txt").string()},
                                             {}, "")
                  .exitCode,
              0);
    fs::create_directories(root_ / "row");
    const auto row = Row(bigFirst, root_ / "row", limit);
    EXPECT_EQ(row.exitCode, 1) << row.output;
    EXPECT_NE(row.output.find("Cannot write to file"), std::string::npos) << row.output;
    EXPECT_EQ(row.output.find(kSuccess), std::string::npos) << row.output;
    EXPECT_FALSE(fs::exists(root_ / "row" / "big.txt"));

    // Packing onto a full disk fails and leaves no archive.
    const auto pack = child_process::RunAndInterrupt(
        {kVesklib, "pack", (root_ / "full.vesklib").string(), (root_ / "in/big.txt").string()}, {}, "", 4096);
    EXPECT_EQ(pack.exitCode, 2) << pack.output;
    EXPECT_FALSE(fs::exists(root_ / "full.vesklib"));
}

}  // namespace
