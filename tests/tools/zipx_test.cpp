// zipx end to end: folders recreated, patterns, hostile names, questions
// without a terminal, exit statuses and Ctrl-C.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testutil/child_process.h"
#include "testutil/requirement.h"
#include "testutil/zip_builder.h"
#include "unpacker/shell/testutil/scratch.h"

namespace zipx {
namespace {

namespace fs = std::filesystem;
using qor::testutil::ZipBuilder;

class ZipxTest : public ::testing::Test {
protected:
    // Each test works in a folder under QOR_TEST_TMP named after the test, cleared at the start so
    // files left by an earlier run cannot change the result.
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = std::string(QOR_TEST_TMP) + "/zipx-" + name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Takes the arguments by value so the tool path can be put in front; TZ is set to UTC and
    // interruptAt passes through unchanged.
    child_process::Run Zipx(std::vector<std::string> args, const std::string& interruptAt = {}) {
        args.insert(args.begin(), std::string(QOR_BIN_DIR) + "/zipx");
        return child_process::RunAndInterrupt(args, {{"TZ", "UTC"}}, interruptAt);
    }
    // Counts occurrences without overlap: the search resumes after each match, so "aa" is found
    // once in "aaa".
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    }
    // Runs zip in src/; whether zip is there at all is asked first.
    static bool HaveZip() { return std::system("command -v zip >/dev/null 2>&1") == 0; }
    // Runs zip quietly inside src/ with its output thrown away; the result is std::system's
    // status, 0 on success.
    int Zip(const std::string& args) {
        return std::system(("cd '" + dir_ + "/src' && zip -q " + args + " >/dev/null 2>&1").c_str());
    }
    std::string dir_;
};

TEST_F(ZipxTest, HelpAndWrongCommandLines) {
    const auto help = Zipx({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: zipx [--password P] ARCHIVE DEST [PATTERN...]"), std::string::npos);
    // No arguments, an archive without destination, --password without value and an unknown option
    // all exit with 2; the argument count identifies a failing case.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"a.zip"}, {"--password"}, {"--bogus", "a.zip", "d"}})
        EXPECT_EQ(Zipx(args).exitCode, 2) << args.size();
    // A missing archive is also status 2.
    const auto missing = Zipx({dir_ + "/none.zip", dir_ + "/out"});
    EXPECT_EQ(missing.exitCode, 2);
}

// An archive made by zip: every entry with its folders, one line each.
TEST_F(ZipxTest, ExtractsEverythingWithFolders) {
    fs::create_directories(dir_ + "/src/docs/deep");
    std::ofstream(dir_ + "/src/docs/deep/a.txt") << "alpha";
    std::ofstream(dir_ + "/src/top.txt") << std::string(100000, 't');
    QOR_REQUIRE(HaveZip(), "zip is not installed");
    ASSERT_EQ(Zip("-r ../made.zip docs top.txt"), 0) << "zip failed";
    const auto run = Zipx({dir_ + "/made.zip", dir_ + "/out"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/docs/deep/a.txt"), "alpha");
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/top.txt"), std::string(100000, 't'));
    // Each file shows as "extracted:" and each folder made as "created:", by stored path, folders
    // ending in '/'.
    EXPECT_NE(run.output.find("extracted: docs/deep/a.txt\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("created: docs/deep/\n"), std::string::npos) << run.output;

    // Patterns pick entries by their stored path; one that matches nothing
    // makes the run fail.
    const auto picked = Zipx({dir_ + "/made.zip", dir_ + "/picked", "DOCS/*.TXT"});
    EXPECT_EQ(picked.exitCode, 0) << picked.output;
    EXPECT_TRUE(fs::exists(dir_ + "/picked/docs/deep/a.txt"));
    EXPECT_FALSE(fs::exists(dir_ + "/picked/top.txt"));
    // *.none matches nothing: status 1 and a message naming the pattern.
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
    // The destination sits two folders deep, so names climbing one or two levels would still land
    // inside dir_, where the walk below can see them.
    fs::create_directories(dir_ + "/a/b");
    const auto run = Zipx({dir_ + "/evil.zip", dir_ + "/a/b/out"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // Exactly two names are refused.
    EXPECT_EQ(Count(run.output, "REFUSED"), 2u) << run.output;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
        // Folders are skipped since a and a/b lie outside out; every file other than the archive
        // must start with the out path.
        if (e.is_directory() || e.path() == dir_ + "/evil.zip") continue;
        EXPECT_EQ(e.path().string().rfind(dir_ + "/a/b/out/", 0), 0u) << e.path();
    }
    // ok/../fine.txt lands as fine.txt and /etc/abs.txt loses its leading slash.
    EXPECT_TRUE(fs::exists(dir_ + "/a/b/out/fine.txt"));
    EXPECT_TRUE(fs::exists(dir_ + "/a/b/out/etc/abs.txt"));
}

// Without a terminal the replace question is answered once, by default,
// and never asked again.
TEST_F(ZipxTest, ReplaceQuestionWithoutTerminalIsAskedOnce) {
    ZipBuilder().Add("a.txt", "new a").Add("b.txt", "new b").Add("c.txt", "new c").Write(dir_ + "/q.zip");
    fs::create_directories(dir_ + "/out");
    // All three names already exist with old content.
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) std::ofstream(dir_ + "/out/" + n) << "old";
    const auto run = Zipx({dir_ + "/q.zip", dir_ + "/out"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Only one question is printed, and c.txt has new content, so the default answer replaces and
    // holds for every later file.
    EXPECT_EQ(Count(run.output, "Replace existing file"), 1u) << run.output;
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/c.txt"), "new c");
}

TEST_F(ZipxTest, PasswordAndFailedEntries) {
    const std::string fixture = std::string(QOR_FIXTURES_DIR) +
                                "/wild/zip/test_read_format_zip_traditional_encryption_data.zip";
    QOR_REQUIRE(fs::exists(fixture), "no shared fixture " << fixture);
    // Without a password two entries fail and foo.txt is not left behind; with the password
    // foo.txt comes out at 495 bytes.
    const auto locked = Zipx({fixture, dir_ + "/locked"});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_EQ(Count(locked.output, "FAILED (no password or a wrong one)"), 2u) << locked.output;
    EXPECT_FALSE(fs::exists(dir_ + "/locked/foo.txt"));
    const auto open = Zipx({"--password", "12345678", fixture, dir_ + "/open"});
    EXPECT_EQ(open.exitCode, 0) << open.output;
    EXPECT_EQ(fs::file_size(dir_ + "/open/foo.txt"), 495u);
}

// Something that is not a ZIP archive, or one cut before any whole entry:
// nothing comes out and the run fails with status 2 and says why. An
// archive cut inside its directory still gives its entries (found by
// scanning), but the run says the directory was missing and fails with 1.
TEST_F(ZipxTest, NotAZipArchiveIsAnError) {
    const std::string archive = ZipBuilder().Add("a.txt", std::string(300, 'a')).Add("b.txt", "bee").Bytes();
    // Offset of the first central directory header, found by its ZIP signature PK\x01\x02.
    const size_t directory = archive.find("PK\x01\x02");
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"text.zip", "just some text, not an archive\n", "not a ZIP archive (no end record"},
        {"empty.zip", "", "not a ZIP archive (an empty file)"},
        {"cut_in_data.zip", archive.substr(0, 200), "Premature end of file reached"},
    };
    // Every case writes to the same out folder; none may produce a.txt or an extracted line, and
    // each must exit with 2 and its own reason.
    for (const auto& c : cases) {
        qor::testutil::WriteFile(dir_ + "/" + c.name, c.bytes);
        const auto run = Zipx({dir_ + "/" + c.name, dir_ + "/out"});
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(Count(run.output, "extracted:"), 0u) << run.output;
        EXPECT_FALSE(fs::exists(dir_ + "/out/a.txt")) << c.name;
    }
    // Cut 20 bytes into the first central header, whose fixed part in the ZIP format is 46 bytes,
    // so both local entries are whole but the directory and end record are missing.
    qor::testutil::WriteFile(dir_ + "/cut_in_directory.zip", archive.substr(0, directory + 20));
    const auto cut = Zipx({dir_ + "/cut_in_directory.zip", dir_ + "/out"});
    EXPECT_EQ(cut.exitCode, 1) << cut.output;
    EXPECT_NE(cut.output.find("no end record (the archive is cut short or damaged); 2 entries found"),
              std::string::npos)
        << cut.output;
    // b.txt, found by scanning, still comes out.
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/b.txt"), "bee");
}

// Central entries pointing at one local entry: each is refused by name,
// the entries of their own still come out.
TEST_F(ZipxTest, EntriesSharingDataAreRefused) {
    ZipBuilder builder;
    builder.Add("a.txt", "shared");
    for (int i = 0; i < 5; ++i) builder.Add("copy" + std::to_string(i) + ".txt", "shared");
    builder.Add("own.txt", "own");
    std::string bytes = builder.Bytes();
    // Each copy's central entry is pointed at offset 0, the start of the archive, where a.txt's
    // local entry is.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(qor::testutil::PointCentralEntryAt(bytes, "copy" + std::to_string(i) + ".txt", 0));
    qor::testutil::WriteFile(dir_ + "/shared.zip", bytes);
    const auto run = Zipx({dir_ + "/shared.zip", dir_ + "/out"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // All five are refused with the same reason; copy3.txt is checked as a whole line to show each
    // is named.
    EXPECT_EQ(Count(run.output, "REFUSED (its data overlaps an earlier entry's): copy"), 5u) << run.output;
    EXPECT_NE(run.output.find("REFUSED (its data overlaps an earlier entry's): copy3.txt\n"), std::string::npos);
    // a.txt, the first to use that data, and own.txt still come out.
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/a.txt"), "shared");
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/own.txt"), "own");
    EXPECT_FALSE(fs::exists(dir_ + "/out/copy0.txt"));
}

// A full disk: the write that fails stops the run with status 2 and the
// partly written file is removed.
TEST_F(ZipxTest, FullDiskFailsAndLeavesNoPartialFile) {
    std::string data(1 << 20, '\0');
    uint32_t x = 12345;
    // 1 MiB from a linear congruential sequence (x = x * 1103515245 + 12345, top byte kept),
    // seeded with 12345 so every run gets the same bytes, which are hard to compress.
    for (char& c : data) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    ZipBuilder().Add("small.txt", "fits").Add("big.bin", data).Write(dir_ + "/big.zip");
    // The tool runs with 16 * 1024 = 16384 bytes given; the 4 bytes of small.txt fit, the 1 MiB of
    // big.bin does not.
    const auto run = child_process::RunWithFullDisk({std::string(QOR_BIN_DIR) + "/zipx", dir_ + "/big.zip",
                                                     dir_ + "/out"},
                                                    16 * 1024);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("Невозможна запись несжатого файла"), std::string::npos) << run.output;
    // small.txt, written before the failure, stays.
    EXPECT_EQ(qor::testutil::ReadFile(dir_ + "/out/small.txt"), "fits");
    EXPECT_FALSE(fs::exists(dir_ + "/out/big.bin"));
}

// Ctrl-C while a large entry is written: exit 130, that file removed.
TEST_F(ZipxTest, CtrlCRemovesThePartialFile) {
    // 256 MB of zeros, deflated here (about 1 MB) rather than on disk.
    constexpr uint64_t kSize = uint64_t{256} << 20;
    const std::string zeros(1 << 20, '\0');
    // One 2 MiB output buffer is set once for the whole stream; 256 chunks of 1 MiB zeros go in,
    // and the last uses Z_FINISH and must return Z_STREAM_END, which also shows everything fit.
    std::string packed(2 << 20, '\0');
    z_stream z{};
    // Level 1, and window bits -15 give raw deflate with no zlib header or trailer, the form ZIP
    // method 8 stores.
    ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    uLong crc = crc32(0, nullptr, 0);
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    for (uint64_t done = 0; done < kSize; done += zeros.size()) {
        // zlib takes a non-const input pointer, hence the cast; the zeros are only read.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
        ASSERT_EQ(deflate(&z, done + zeros.size() < kSize ? Z_NO_FLUSH : Z_FINISH), done + zeros.size() < kSize ? Z_OK : Z_STREAM_END);
        // The CRC-32 is accumulated over the decoded data, all 268435456 zero bytes, since a ZIP
        // entry records the CRC of what it decodes to.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    }
    // total_out is the compressed length; the rest of the buffer is dropped.
    packed.resize(z.total_out);
    deflateEnd(&z);
    qor::testutil::ZipTestEntry big;
    // Comma operators set all fields in one statement; method 8 is deflate and decodedSize is
    // 268435456.
    big.name = "big.bin", big.data = packed, big.method = 8, big.decodedSize = kSize,
    big.decodedCrc = static_cast<uint32_t>(crc);
    ZipBuilder().Add("a.txt", "first").Add(big).Write(dir_ + "/big.zip");

    // The interrupt is tied to a.txt's extracted line, so it comes while big.bin is being written.
    const auto run = Zipx({dir_ + "/big.zip", dir_ + "/out"}, "extracted: a.txt");
    EXPECT_TRUE(run.interrupted);
    EXPECT_EQ(run.exitCode, 130) << run.output;
    // a.txt stays; the unfinished big.bin is removed.
    EXPECT_TRUE(fs::exists(dir_ + "/out/a.txt"));
    EXPECT_FALSE(fs::exists(dir_ + "/out/big.bin"));
}

}  // namespace
}  // namespace zipx
