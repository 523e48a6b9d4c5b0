// qorunpack --console on ARJ archives, with the ARJ library of the build
// beside the program: the first member lands in the destination under its
// name (an OEM-coded Cyrillic name under its UTF-8 form, a member stored
// under folders without them) and the success message names it; a damaged
// first member is a failure even when the user keeps its file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testutil/text_lines.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using text_lines::WithCrLf;

struct Case {
    const char* label;
    const char* archive;
    const char* firstName;      // UTF-8, as it must appear in the destination
    const char* expectedCopy;   // the member's source under the fixtures
    bool text;                  // extracted with CR LF line ends
};

class ArjUnpack : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        program_ = fs::path(QOR_BIN_DIR) / "qorunpack";
        if (!fs::exists(program_)) GTEST_SKIP() << "qorunpack is not built in " << QOR_BIN_DIR;
        if (!fs::exists(fs::path(QOR_BIN_DIR) / "somelibs" / "Kelt32J.DLL"))
            GTEST_SKIP() << "the ARJ library is not built in " << QOR_BIN_DIR << "/somelibs";
        if (!fs::exists(fs::path(QOR_FIXTURES_DIR) / "arj" / "MANIFEST.tsv"))
            GTEST_SKIP() << "ARJ fixtures not found in " << QOR_FIXTURES_DIR;
        fs::create_directories(QOR_TEST_TMP);
        std::string pattern = std::string(QOR_TEST_TMP) + "/e2e-arj.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "dest");
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }
    // The program's command line, run as it is.
    std::string Command(const fs::path& archive) const {
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u QOR_OEMCP -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 QOR_SHELL_OPEN=true "
               "QOR_REGISTRY='" + (root_ / "registry.ini").string() + "' '" + program_.string() +
               "' --console '" + archive.string() + "' '" + (root_ / "dest").string() + "'";
    }
    // Runs `command`; returns its output (stdout and stderr) and sets `status_`.
    std::string Run(const std::string& command) {
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return output;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        const int status = pclose(pipe);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return output;
    }
    // Without a terminal: every question takes its default answer.
    std::string Unpack(const fs::path& archive) { return Run(Command(archive) + " </dev/null 2>&1"); }

    fs::path program_;
    fs::path root_;
    int status_ = -1;
};

TEST_P(ArjUnpack, FirstMemberExtractedAndReported) {
    const Case& c = GetParam();
    const fs::path fixtures = fs::path(QOR_FIXTURES_DIR) / "arj";
    const std::string output = Unpack(fixtures / c.archive);

    EXPECT_NE(output.find("Ура! Получилось! Вроде бы."), std::string::npos) << output;
    EXPECT_NE(output.find(std::string("Файл: ") + c.firstName), std::string::npos) << output;

    const fs::path extracted = root_ / "dest" / fs::u8path(c.firstName);
    ASSERT_TRUE(fs::exists(extracted)) << output;
    std::string expected = ReadFile(fixtures / c.expectedCopy);
    ASSERT_FALSE(expected.empty());
    if (c.text) expected = WithCrLf(expected);
    EXPECT_EQ(ReadFile(extracted), expected);
    // Only the first member is extracted.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "dest"), fs::directory_iterator()), 1);
    EXPECT_EQ(status_, 0);
}

// bad_data_crc.arj without its first member, so that the damaged beta.bin
// comes first; on a terminal the user answers No to deleting it and Yes to
// going on: the file stays, and the unpacker reports failure.
TEST_F(ArjUnpack, DamagedFirstMemberKeptByTheUserIsFailure) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) for a terminal";
    const fs::path fixtures = fs::path(QOR_FIXTURES_DIR) / "arj";
    const std::string intact = ReadFile(fixtures / "bad_data_crc.arj");
    ASSERT_EQ(intact.size(), 36292u);
    const fs::path archive = root_ / "damaged.arj";
    std::ofstream(archive, std::ios::binary) << intact.substr(0, 56) + intact.substr(7424);

    const std::string output = Run("printf 'n\\ny\\n' | script -qec \"" + Command(archive) + "\" /dev/null 2>&1");
    EXPECT_NE(output.find("Delete "), std::string::npos) << output;
    EXPECT_NE(output.find("Не удалось распаковать файл: "), std::string::npos) << output;
    EXPECT_EQ(output.find("Получилось"), std::string::npos) << output;
    EXPECT_EQ(status_, 1);
    EXPECT_EQ(fs::file_size(root_ / "dest" / "beta.bin"), 8000u);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ArjUnpack,
    ::testing::Values(Case{"Method4", "m4.arj", "text.txt", "expected/m4/text.txt", false},
                      // Stored under CP866 bytes by an MS-DOS host; a text member.
                      Case{"CyrillicOemName", "host_dos.arj", "Отчёт.txt",
                           "expected/host_dos/\x8e\xe2\xe7\xf1\xe2.txt", true},
                      // src/lib/util/code.bin from a UNIX host, without the
                      // path flag: "e" writes code.bin.
                      Case{"StoredUnderFolders", "paths.arj", "code.bin", "expected/paths/src/lib/util/code.bin",
                           false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
