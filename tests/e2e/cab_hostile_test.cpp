// qorunpack --console on small hostile and damaged cabinets of the test data
// (tests/data/cab/make_cabs.py): stored names that climb out of the
// destination, a full disk, a damaged cabinet, a read-only old file, and
// entries that share their data. Success is reported only for a file that
// was written whole, under the name that landed; a failure leaves nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testutil/cab_files.h"
#include "testutil/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace cab_files;

const std::string kSuccess = "Ура! Получилось! Вроде бы.\nФайл: ";
const std::string kFailure = "Не удалось распаковать файл: \n";

class CabHostile : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_)) GTEST_SKIP() << "qorunpack is not built in " << QOR_BIN_DIR;
        root_ = TempFolder("e2e-cab-hostile");
        ASSERT_FALSE(root_.empty());
        dest_ = root_ / "1" / "2" / "3" / "dest";
        fs::create_directories(dest_);
    }
    void TearDown() override {
        if (root_.empty()) return;
        for (auto& e : fs::recursive_directory_iterator(root_))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        fs::remove_all(root_);
    }
    std::vector<std::string> Argv(const std::string& cab) const {
        return {program_.string(), "--console", DataCab(cab).string(), dest_.string()};
    }
    child_process::Run Unpack(const std::string& cab) {
        return child_process::RunAndInterrupt(Argv(cab), {{"QOR_SHELL_OPEN", "true"}}, "");
    }
    // Every file under the test's folder, relative to it.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root_))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root_).string());
        return out;
    }
    static void ExpectFailure(const child_process::Run& run, const std::string& cab) {
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(kFailure + DataCab(cab).string()), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(kSuccess), std::string::npos) << run.output;
    }
    fs::path program_ = fs::path(QOR_BIN_DIR) / "qorunpack";
    fs::path root_, dest_;
};

// The first file lands without its stored folders; a name that climbs out
// is refused and nothing is written anywhere.
TEST_F(CabHostile, TheFirstFileLandsInsideTheDestinationOrNowhere) {
    struct Case {
        const char* cab;
        const char* landed;  // nullptr: refused
        const char* content;
    };
    const Case cases[] = {
        {"climb-slash.cab", nullptr, ""},         // ../x
        {"climb-backslash.cab", nullptr, ""},     // ..\x
        {"climb-deep.cab", nullptr, ""},          // ../../../../x
        {"rooted.cab", "x", "escaped\n"},         // C:\x
        {"in-folders.cab", "inner.txt", "inner\n"},  // sub\deeper\inner.txt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cab);
        fs::remove_all(dest_);
        fs::create_directories(dest_);
        const auto run = Unpack(c.cab);
        if (!c.landed) {
            ExpectFailure(run, c.cab);
            EXPECT_TRUE(Files().empty()) << Files().front();
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(kSuccess + c.landed + "\n"), std::string::npos) << run.output;
        EXPECT_EQ(Files(), std::vector<std::string>{"1/2/3/dest/" + std::string(c.landed)});
        EXPECT_EQ(ReadFile(dest_ / c.landed), c.content);
    }
}

// A disk that takes 64 KB of the 256 KB file, and a cabinet whose second
// block is damaged: failure, and no partial file.
TEST_F(CabHostile, AFileNotWrittenWholeFailsAndIsRemoved) {
    const auto full = child_process::RunWithFullDisk(Argv("big.cab"), 65536, {{"QOR_SHELL_OPEN", "true"}});
    ExpectFailure(full, "big.cab");
    EXPECT_TRUE(Files().empty()) << Files().front();

    const auto damaged = Unpack("damaged.cab");
    ExpectFailure(damaged, "damaged.cab");
    EXPECT_TRUE(Files().empty()) << Files().front();
}

// The old read-only file cannot be deleted nor written: its presence is no
// success, and it stays as it was.
TEST_F(CabHostile, AReadOnlyOldFileIsNoSuccess) {
    WriteFile(dest_ / "plain.txt", "old\n");
    fs::permissions(dest_ / "plain.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto run = Unpack("plain.cab");
    ExpectFailure(run, "plain.cab");
    EXPECT_EQ(ReadFile(dest_ / "plain.txt"), "old\n");
}

// The second entry named a.txt covers the first one's bytes and more: it is
// refused, so a.txt keeps the first entry's 12 bytes.
TEST_F(CabHostile, ALaterEntryOverTheSameDataIsRefused) {
    const auto run = Unpack("overlap.cab");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(kSuccess + "a.txt\n"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(dest_ / "a.txt"), "shared data\n");
    EXPECT_EQ(Files().size(), 1u);
}

}  // namespace
