// qorunpack --console with the stand-in libraries of the build in its
// somelibs: archives made now by tar, gzip, bzip2, compress, cpio and
// dpkg-deb, and the RPM, LZH, RAR and 7z archives of the shared fixtures,
// each report their first file by the name it landed under (the RAR
// library keeps the stored folders; the other rows land the file alone).
#include <gtest/gtest.h>

#include <algorithm>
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

// Each test gets a fresh scratch folder holding a small source tree, and the folder is removed
// again on teardown.
class StandinsConsole : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = fs::path(QOR_BIN_DIR) / "qorunpack";
        // Skipping in SetUp leaves root_ empty, so TearDown then has nothing to remove.
        if (!fs::exists(program_)) GTEST_SKIP() << "qorunpack is not built in " << QOR_BIN_DIR;
        fs::create_directories(QOR_TEST_TMP);
        // mkdtemp rewrites the trailing XXXXXX in place, which is why pattern is a mutable string;
        // a null result means no folder was made.
        std::string pattern = std::string(QOR_TEST_TMP) + "/e2e-standins.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Under tar's name sort, project-1.0/README comes before project-1.0/src because 'R' sorts
        // before 's', so README is the first file after the folder entry.
        fs::create_directories(root_ / "src" / "project-1.0" / "src");
        std::ofstream(root_ / "src" / "project-1.0" / "README") << "first file\n";
        std::ofstream(root_ / "src" / "project-1.0" / "src" / "main.c") << "int main;\n";
        // notes.txt stands alone for the single-file compressors, whose rows expect it back under
        // that name.
        std::ofstream(root_ / "src" / "notes.txt") << "plain notes\n";
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }
    // dest is created first, and the run has DISPLAY and WAYLAND_DISPLAY removed and
    // QOR_SHELL_OPEN set to true, as in a console session without a display.
    child_process::Run Unpack(const std::string& archive, const fs::path& dest) {
        fs::create_directories(dest);
        return child_process::RunAndInterrupt(
            {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", program_.string(), "--console", archive,
             dest.string()},
            {{"QOR_SHELL_OPEN", "true"}}, "");
    }
    fs::path program_;
    fs::path root_;
};

TEST_F(StandinsConsole, EveryFormatReportsItsFirstFile) {
    // The tree is streamed to standard output in name order, so every tar-based row holds its
    // members in the same order.
    const std::string tree = "tar --sort=name -C src -cf - project-1.0";
    struct Case {
        const char* tool;
        std::string archive;  // made in the scratch folder, or a fixture path
        std::string make;     // empty: a fixture
        const char* first;
    } cases[] = {
        {"tar", "a.tar", tree + " > a.tar", "README"},
        {"gzip", "a.tgz", tree + " | gzip -c > a.tgz", "README"},
        {"gzip", "notes.txt.gz", "gzip -c src/notes.txt > notes.txt.gz", "notes.txt"},
        {"bzip2", "notes.txt.bz2", "bzip2 -c src/notes.txt > notes.txt.bz2", "notes.txt"},
        {"compress", "notes.txt.Z", "compress -c src/notes.txt > notes.txt.Z", "notes.txt"},
        {"compress", "a.taz", tree + " | compress -c > a.taz", "README"},
        {"cpio", "a.cpio", "cd src && find project-1.0 | sort | cpio -o -H newc > ../a.cpio", "README"},
        {"dpkg-deb", "a.deb",
         "mkdir -p pkg/DEBIAN && printf 'Package: a\\nVersion: 1\\nArchitecture: all\\nMaintainer: N <n@e.org>\\n"
         "Description: t\\n' > pkg/DEBIAN/control && dpkg-deb --root-owner-group --build pkg a.deb",
         "debian-binary"},
        {"", std::string(QOR_FIXTURES_DIR) + "/wild/misc/test_read_format_cpio_svr4_gzip_rpm.rpm", "", "file1"},
        {"", std::string(QOR_FIXTURES_DIR) + "/wild/lzh/lha213_lh5.lzh", "", "GPL-2"},
        {"", std::string(QOR_FIXTURES_DIR) + "/wild/rar/Rar4.rar", "", "exe\\test.exe"},
        {"", std::string(QOR_FIXTURES_DIR) + "/wild/rar/Rar5.rar", "", "exe\\test.exe"},
        {"", std::string(QOR_FIXTURES_DIR) + "/wild/7z/7Zip.LZMA2.7z", "", "test.jpg"},
    };
    // n gives each row its own destination folder (dest0, dest1 and so on) and advances only for
    // rows that actually run.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        std::string archive = c.archive;
        // A row with a make command builds its archive inside root_, and a row without one points
        // at a shared fixture, which is skipped if absent.
        if (!c.make.empty()) {
            if (!HaveTool(c.tool)) {
                std::cout << "[ SKIPPED  ] " << c.archive << ": " << c.tool << " is not installed\n";
                continue;
            }
            // The command runs from root_ so that its src/ paths resolve, and the braces let one
            // redirect silence the whole pipeline; a nonzero status stops the test.
            ASSERT_EQ(std::system(("cd '" + root_.string() + "' && { " + c.make + " ; } >/dev/null 2>&1").c_str()), 0);
            archive = (root_ / c.archive).string();
        } else if (!fs::exists(archive)) {
            std::cout << "[ SKIPPED  ] " << archive << ": shared fixture not found\n";
            continue;
        }
        const fs::path dest = root_ / ("dest" + std::to_string(n++));
        const auto run = Unpack(archive, dest);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("Файл: ") + c.first), std::string::npos) << run.output;
        std::string landed = c.first;
        // Stored names may use backslashes, for example exe\test.exe, so they become slashes
        // before the file is looked up under dest.
        std::replace(landed.begin(), landed.end(), '\\', '/');
        EXPECT_TRUE(fs::is_regular_file(dest / landed)) << run.output;
    }
}

}  // namespace
