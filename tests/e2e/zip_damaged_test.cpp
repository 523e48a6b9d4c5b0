// Damaged and hostile ZIP archives through both programs that read them:
// zipx (every entry) and qorunpack --console (the first file). Data shorter
// than its stored size, entries that share their data and a full disk are
// reported as failures and leave no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testutil/child_process.h"
#include "testutil/zip_builder.h"
#include "unpacker/shell/testutil/scratch.h"

namespace {

namespace fs = std::filesystem;
using qor::testutil::ZipBuilder;

class ZipDamaged : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(QOR_BIN_DIR) / "qorunpack") || !fs::exists(fs::path(QOR_BIN_DIR) / "zipx"))
            GTEST_SKIP() << "qorunpack or zipx is not built in " << QOR_BIN_DIR;
        dir_ = std::string(QOR_TEST_TMP) + "/e2e-zip-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    static std::vector<std::string> Qorunpack(const std::string& archive, const std::string& dest) {
        return {std::string(QOR_BIN_DIR) + "/qorunpack", "--console", archive, dest};
    }
    static std::vector<std::string> Zipx(const std::string& archive, const std::string& dest) {
        return {std::string(QOR_BIN_DIR) + "/zipx", archive, dest};
    }
    static child_process::Run Run(const std::vector<std::string>& argv, rlim_t fileSizeLimit = 0) {
        return child_process::RunAndInterrupt(argv, {{"QOR_SHELL_OPEN", "true"}}, "", fileSizeLimit);
    }
    static size_t FilesIn(const std::string& folder) {
        if (!fs::exists(folder)) return 0;
        size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
        return n;
    }
    std::string dir_;
};

// The archives of tests/data/zip (made by make_damaged.py there): a first
// entry whose data decodes to fewer bytes than it declares, with the CRC of
// those bytes, then a sound next.txt.
TEST_F(ZipDamaged, DataShorterThanDeclaredFailsInBothPrograms) {
    const std::string data = std::string(QOR_TEST_DATA) + "/zip/";
    const struct {
        const char* archive;
        const char* entry;
    } cases[] = {{"stored_short.zip", "short.txt"},
                 {"deflated_short.zip", "short.txt"},
                 {"deflated_4gib.zip", "big.bin"},
                 {"zip64_huge.zip", "huge.bin"},
                 {"deflated_cut.zip", "cut.bin"}};
    for (const auto& c : cases) {
        const std::string all = dir_ + "/all-" + c.archive, first = dir_ + "/first-" + c.archive;
        const auto zipx = Run(Zipx(data + c.archive, all));
        EXPECT_EQ(zipx.exitCode, 1) << c.archive << "\n" << zipx.output;
        EXPECT_NE(zipx.output.find(std::string("FAILED (CRC error, damaged data or not the stored size): ") + c.entry),
                  std::string::npos)
            << zipx.output;
        EXPECT_FALSE(fs::exists(all + "/" + c.entry)) << c.archive;
        EXPECT_EQ(qor::testutil::ReadFile(all + "/next.txt"), "next") << c.archive;

        const auto row = Run(Qorunpack(data + c.archive, first));
        EXPECT_EQ(row.exitCode, 1) << c.archive << "\n" << row.output;
        EXPECT_NE(row.output.find("Не удалось распаковать файл"), std::string::npos) << row.output;
        EXPECT_EQ(FilesIn(first), 0u) << c.archive;
    }
}

// The ZIP row refuses a first file whose data overlaps an entry before it
// (here a folder entry pointing at the file's local entry), naming it.
TEST_F(ZipDamaged, RowRefusesAFirstFileSharingItsData) {
    std::string bytes = ZipBuilder().Add("d/", "").Add("a.txt", "aaa").Bytes();
    ASSERT_TRUE(qor::testutil::PointCentralEntryAt(bytes, "d/", 30 + 2));
    qor::testutil::WriteFile(dir_ + "/shared.zip", bytes);
    const auto row = Run(Qorunpack(dir_ + "/shared.zip", dir_ + "/out"));
    EXPECT_EQ(row.exitCode, 1) << row.output;
    EXPECT_NE(row.output.find("данные записи \"a.txt\" совпадают с данными другой записи"), std::string::npos)
        << row.output;
    EXPECT_FALSE(fs::exists(dir_ + "/out/a.txt"));
}

// A full disk: the row fails and leaves no partial file.
TEST_F(ZipDamaged, RowOnAFullDiskFailsAndLeavesNoPartialFile) {
    std::string data(1 << 20, '\0');
    uint32_t x = 2024;
    for (char& c : data) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    ZipBuilder().Add("big.bin", data).Write(dir_ + "/big.zip");
    const auto row = Run(Qorunpack(dir_ + "/big.zip", dir_ + "/out"), 16 * 1024);
    EXPECT_EQ(row.exitCode, 1) << row.output;
    EXPECT_NE(row.output.find("Невозможна запись несжатого файла"), std::string::npos) << row.output;
    EXPECT_FALSE(fs::exists(dir_ + "/out/big.bin"));
}

}  // namespace
