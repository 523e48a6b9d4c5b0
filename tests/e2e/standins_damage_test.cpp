// qorunpack --console with the stand-in libraries of the build: the first
// file past the folders that the RAR library and the 7z plug-in list
// first, damaged members that must not count as extracted, and a full disk
// under the rows of the stand-ins. Damaged and folder-first archives are
// the ones in tests/data/standins (the scripts there made them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testutil/child_process.h"

namespace {

namespace fs = std::filesystem;

bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

fs::path Data(const char* file) { return fs::path(QOR_TEST_DATA) / "standins" / file; }

class StandinsDamage : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = fs::path(QOR_BIN_DIR) / "qorunpack";
        if (!fs::exists(program_)) GTEST_SKIP() << "qorunpack is not built in " << QOR_BIN_DIR;
        fs::create_directories(QOR_TEST_TMP);
        std::string pattern = std::string(QOR_TEST_TMP) + "/e2e-standins-damage.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "src" / "d");
        std::ofstream(root_ / "src" / "first.txt") << "the first file\n";
        std::ofstream(root_ / "src" / "d" / "inner.txt") << "inside d\n";
        // Data that does not compress, so a small file-size limit cuts it.
        std::string noise(256 * 1024, '\0');
        uint32_t x = 2024;
        for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
        std::ofstream(root_ / "src" / "noise.bin", std::ios::binary) << noise;
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }
    bool Make(const std::string& command) const {
        return std::system(("cd '" + root_.string() + "/src' && { " + command + " ; } >/dev/null 2>&1").c_str()) == 0;
    }
    std::vector<std::string> Argv(const std::string& archive, const fs::path& dest) const {
        return {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", program_.string(), "--console", archive,
                dest.string()};
    }
    child_process::Run Unpack(const std::string& archive, const fs::path& dest) const {
        fs::create_directories(dest);
        return child_process::RunAndInterrupt(Argv(archive, dest), {{"QOR_SHELL_OPEN", "true"}}, "");
    }
    // Every entry below `dest`, relative, sorted, separated by blanks.
    static std::string Tree(const fs::path& dest) {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dest)) names.push_back(fs::relative(e.path(), dest).string());
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& n : names) joined += n + " ";
        return joined;
    }
    fs::path program_;
    fs::path root_;
};

TEST_F(StandinsDamage, FoldersListedFirstArePassedOver) {
    struct Case {
        std::string archive;
        std::string make;  // empty: committed
        const char* first;
    } cases[] = {
        // 7z lists the folder d, then d/inner.txt, then first.txt: the
        // first file lands without its folder.
        {(root_ / "a.7z").string(), "7z a -bd ../a.7z first.txt d", "inner.txt"},
        {Data("folder_first.rar").string(), "", "first.txt"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        if (!c.make.empty()) {
            if (!HaveTool("7z")) {
                std::cout << "[ SKIPPED  ] " << c.archive << ": 7z is not installed\n";
                continue;
            }
            ASSERT_TRUE(Make(c.make));
        }
        const fs::path dest = root_ / ("dest" + std::to_string(n++));
        const auto run = Unpack(c.archive, dest);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("Файл: ") + c.first), std::string::npos) << run.output;
        EXPECT_EQ(Tree(dest), std::string(c.first) + " ");
    }
}

TEST_F(StandinsDamage, DamagedMembersFailAndLeaveNoFile) {
    // stored_damaged.rar: one byte of its stored first member changed (only
    // the member's CRC-32 tells); deflate_damaged.tgz: deflate data that
    // decode to their end, to a changed file (only gzip's trailer tells).
    int n = 0;
    for (const char* file : {"stored_damaged.rar", "deflate_damaged.tgz"}) {
        SCOPED_TRACE(file);
        const fs::path dest = root_ / ("dest" + std::to_string(n++));
        const auto run = Unpack(Data(file).string(), dest);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_EQ(Tree(dest), "");
    }
}

TEST_F(StandinsDamage, AFullDiskFailsAndLeavesNoPartialFile) {
    constexpr rlim_t kLimit = 8 * 1024;  // bytes any one file may take
    struct Case {
        const char* tool;
        std::string archive;
        std::string make;  // empty: a shared fixture
    } cases[] = {
        {"gzip", (root_ / "n.tgz").string(), "tar -czf ../n.tgz noise.bin"},
        {"7z", (root_ / "n.7z").string(), "7z a -bd ../n.7z noise.bin"},
        {"", std::string(QOR_FIXTURES_DIR) + "/wild/rar/Rar4.rar", ""},
        {"", std::string(QOR_FIXTURES_DIR) + "/wild/lzh/lha213_lh5.lzh", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        if (!c.make.empty()) {
            if (!HaveTool(c.tool)) {
                std::cout << "[ SKIPPED  ] " << c.archive << ": " << c.tool << " is not installed\n";
                continue;
            }
            ASSERT_TRUE(Make(c.make));
        } else if (!fs::exists(c.archive)) {
            std::cout << "[ SKIPPED  ] " << c.archive << ": shared fixture not found\n";
            continue;
        }
        const fs::path dest = root_ / ("full" + std::to_string(n++));
        fs::create_directories(dest);
        const auto run = child_process::RunWithFullDisk(Argv(c.archive, dest), kLimit, {{"QOR_SHELL_OPEN", "true"}});
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.signal, 0) << run.output;
        // Nothing but folders may stay: no partial file of any name.
        for (const auto& e : fs::recursive_directory_iterator(dest))
            EXPECT_TRUE(e.is_directory()) << e.path() << "\n" << run.output;
    }
}

}  // namespace
