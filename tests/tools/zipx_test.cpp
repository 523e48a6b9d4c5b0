// zipx end to end: folders recreated, patterns, hostile names, questions
// without a terminal, exit statuses and Ctrl-C.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testutil/child_process.h"
#include "testutil/zip_builder.h"
#include "unpacker/shell/testutil/scratch.h"

namespace zipx {
namespace {

namespace fs = std::filesystem;
using qor::testutil::ZipBuilder;

class ZipxTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = std::string(QOR_TEST_TMP) + "/zipx-" + name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    child_process::Run Zipx(std::vector<std::string> args, const std::string& interruptAt = {}) {
        args.insert(args.begin(), std::string(QOR_BIN_DIR) + "/zipx");
        return child_process::RunAndInterrupt(args, {{"TZ", "UTC"}}, interruptAt);
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    }
    bool Zip(const std::string& args) {
        return std::system(("cd '" + dir_ + "/src' && zip -q " + args + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string dir_;
};

TEST_F(ZipxTest, HelpAndWrongCommandLines) {
    const auto help = Zipx({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: zipx [--password P] ARCHIVE DEST [PATTERN...]"), std::string::npos);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"a.zip"}, {"--password"}, {"--bogus", "a.zip", "d"}})
        EXPECT_EQ(Zipx(args).exitCode, 2) << args.size();
    const auto missing = Zipx({dir_ + "/none.zip", dir_ + "/out"});
    EXPECT_EQ(missing.exitCode, 2);
}

// An archive made by zip: every entry with its folders, one line each.
TEST_F(ZipxTest, ExtractsEverythingWithFolders) {
    fs::create_directories(dir_ + "/src/docs/deep");
    std::ofstream(dir_ + "/src/docs/deep/a.txt") << "alpha";
    std::ofstream(dir_ + "/src/top.txt") << std::string(100000, 't');
    if (!Zip("-r ../made.zip docs top.txt")) GTEST_SKIP() << "zip is not installed";
    const auto run = Zipx({dir_ + "/made.zip", dir_ + "/out"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/docs/deep/a.txt"), "alpha");
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/top.txt"), std::string(100000, 't'));
    EXPECT_NE(run.output.find("extracted: docs/deep/a.txt\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("created: docs/deep/\n"), std::string::npos) << run.output;

    // Patterns pick entries by their stored path; one that matches nothing
    // makes the run fail.
    const auto picked = Zipx({dir_ + "/made.zip", dir_ + "/picked", "DOCS/*.TXT"});
    EXPECT_EQ(picked.exitCode, 0) << picked.output;
    EXPECT_TRUE(fs::exists(dir_ + "/picked/docs/deep/a.txt"));
    EXPECT_FALSE(fs::exists(dir_ + "/picked/top.txt"));
    const auto none = Zipx({dir_ + "/made.zip", dir_ + "/none", "*.none"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.output.find("no entry matches *.none"), std::string::npos);
}

TEST_F(ZipxTest, HostileNamesAreRefused) {
    const char* names[] = {"../up.txt", "a/../../up2.txt", "/etc/abs.txt", "C:\\drive.txt",
                           "\\\\server\\share\\unc.txt", "ok/../fine.txt"};
    ZipBuilder archive;
    for (const char* n : names) archive.Add(n, "x");
    archive.Write(dir_ + "/evil.zip");
    fs::create_directories(dir_ + "/a/b");
    const auto run = Zipx({dir_ + "/evil.zip", dir_ + "/a/b/out"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(Count(run.output, "REFUSED"), 2u) << run.output;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
        if (e.is_directory() || e.path() == dir_ + "/evil.zip") continue;
        EXPECT_EQ(e.path().string().rfind(dir_ + "/a/b/out/", 0), 0u) << e.path();
    }
    EXPECT_TRUE(fs::exists(dir_ + "/a/b/out/fine.txt"));
    EXPECT_TRUE(fs::exists(dir_ + "/a/b/out/etc/abs.txt"));
}

// Without a terminal the replace question is answered once, by default,
// and never asked again.
TEST_F(ZipxTest, ReplaceQuestionWithoutTerminalIsAskedOnce) {
    ZipBuilder().Add("a.txt", "new a").Add("b.txt", "new b").Add("c.txt", "new c").Write(dir_ + "/q.zip");
    fs::create_directories(dir_ + "/out");
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) std::ofstream(dir_ + "/out/" + n) << "old";
    const auto run = Zipx({dir_ + "/q.zip", dir_ + "/out"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Replace existing file"), 1u) << run.output;
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/c.txt"), "new c");
}

TEST_F(ZipxTest, PasswordAndFailedEntries) {
    const std::string fixture = std::string(QOR_FIXTURES_DIR) +
                                "/wild/zip/test_read_format_zip_traditional_encryption_data.zip";
    if (!fs::exists(fixture)) GTEST_SKIP() << "no shared fixture " << fixture;
    const auto locked = Zipx({fixture, dir_ + "/locked"});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_EQ(Count(locked.output, "FAILED (no password or a wrong one)"), 2u) << locked.output;
    EXPECT_FALSE(fs::exists(dir_ + "/locked/foo.txt"));
    const auto open = Zipx({"--password", "12345678", fixture, dir_ + "/open"});
    EXPECT_EQ(open.exitCode, 0) << open.output;
    EXPECT_EQ(fs::file_size(dir_ + "/open/foo.txt"), 495u);
}

// Ctrl-C while a large entry is written: exit 130, that file removed.
TEST_F(ZipxTest, CtrlCRemovesThePartialFile) {
    // 256 MB of zeros, deflated here (about 1 MB) rather than on disk.
    constexpr uint64_t kSize = uint64_t{256} << 20;
    const std::string zeros(1 << 20, '\0');
    std::string packed(2 << 20, '\0');
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    uLong crc = crc32(0, nullptr, 0);
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    for (uint64_t done = 0; done < kSize; done += zeros.size()) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
        ASSERT_EQ(deflate(&z, done + zeros.size() < kSize ? Z_NO_FLUSH : Z_FINISH), done + zeros.size() < kSize ? Z_OK : Z_STREAM_END);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    }
    packed.resize(z.total_out);
    deflateEnd(&z);
    qor::testutil::ZipTestEntry big;
    big.name = "big.bin", big.data = packed, big.method = 8, big.decodedSize = kSize,
    big.decodedCrc = static_cast<uint32_t>(crc);
    ZipBuilder().Add("a.txt", "first").Add(big).Write(dir_ + "/big.zip");

    const auto run = Zipx({dir_ + "/big.zip", dir_ + "/out"}, "extracted: a.txt");
    EXPECT_TRUE(run.interrupted);
    EXPECT_EQ(run.exitCode, 130) << run.output;
    EXPECT_TRUE(fs::exists(dir_ + "/out/a.txt"));
    EXPECT_FALSE(fs::exists(dir_ + "/out/big.bin"));
}

}  // namespace
}  // namespace zipx
