// vesklib end to end: pack and unpack round trips, the listing, stored names
// that would leave the destination, damaged archives, the exit statuses, and
// Ctrl-C removing the file being written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>

#include "bwt/archive_writer.h"
#include "testutil/cab_files.h"
#include "testutil/child_process.h"
#include "testutil/requirement.h"
#include "testutil/vesklib_samples.h"

namespace {

namespace fs = std::filesystem;
using cab_files::ReadFile;
using cab_files::TempFolder;
using cab_files::WriteFile;

// Path of the built tool; QOR_BIN_DIR is a macro given to this test, so every test runs the real
// binary as a child process.
const std::string kVesklib = std::string(QOR_BIN_DIR) + "/vesklib";

// Puts the tool path in front of the arguments and runs it with TZ set to UTC, so listed stamps
// come out the same on every machine (the fixture listing below expects 13:45:30 exactly);
// interruptAt is passed through, empty by default.
child_process::Run Vesklib(const std::vector<std::string>& args, const std::string& interruptAt = "") {
    std::vector<std::string> argv{kVesklib};
    argv.insert(argv.end(), args.begin(), args.end());
    return child_process::RunAndInterrupt(argv, {{"TZ", "UTC"}}, interruptAt);
}

fs::path Fixtures() { return fs::path(QOR_FIXTURES_DIR) / "vesklib"; }

class VesklibTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder; an empty path would make every At() a name relative
    // to the working folder, so the test stops there.
    void SetUp() override {
        root_ = TempFolder("vesklib");
        ASSERT_FALSE(root_.empty());
    }
    // Removes the whole folder, archives and unpacked output included.
    void TearDown() override { fs::remove_all(root_); }
    // Joins a name under the test's folder, e.g. At("in/one.bin") gives root_/in/one.bin as a
    // string for the command line.
    std::string At(const std::string& name) const { return (root_ / name).string(); }
    fs::path root_;
};

TEST_F(VesklibTest, HelpAndWrongCommandLines) {
    // rfind with position 0 below is a starts-with test: the help text must begin with the usage
    // line, not merely contain it.
    const auto help = Vesklib({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("Usage: vesklib pack ARCHIVE FILE...", 0), 0u) << help.output;
    // Each wrong line must exit with status 2 and show usage: nothing at all, pack with no files,
    // unpack with no destination, list with no archive, an unknown command, a zero thread count, a
    // count that is no number, and --threads with no value after it.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"pack", "a.vesklib"}, {"unpack", "a.vesklib"}, {"list"}, {"add", "a", "b"},
          {"unpack", "--threads", "0", "a.vesklib", "out"}, {"unpack", "--threads=x", "a.vesklib", "out"},
          {"unpack", "a.vesklib", "out", "--threads"}}) {
        const auto run = Vesklib(wrong);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("Usage:"), std::string::npos);
    }
}

TEST_F(VesklibTest, PackedFilesUnpackUnchangedWithTheirStamps) {
    // Every sample member is written under in/ and its full path added to the pack command, in the
    // order Members() yields them.
    std::vector<std::string> pack{"pack", At("all.vesklib")};
    for (const auto& [name, content] : vesklib_samples::Members()) {
        WriteFile(root_ / "in" / name, content);
        pack.push_back(At("in/" + name));
    }
    // Moves banana.txt 400 days back (24 * 400 = 9600 hours) so its listed date differs from the
    // others.
    fs::last_write_time(root_ / "in" / "banana.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    chmod(At("in/one.bin").c_str(), 0444);  // read-only comes back as read-only

    const auto packed = Vesklib(pack);
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    // Pack reports each packed file as its full path on a line of its own.
    EXPECT_NE(packed.output.find(At("in/mixed.bin") + "\n"), std::string::npos) << packed.output;

    const auto listed = Vesklib({"list", At("all.vesklib")});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    // Blocks, stamp, attributes and name; the stamp of banana.txt is 400 days old.
    const auto line = [&](const std::string& name) {
        // Finds the line ending in two spaces, the name and a newline, then cuts from just after
        // the newline before it; for the first line rfind gives npos, and npos + 1 wraps to 0, so
        // the cut still starts at the beginning.
        const size_t end = listed.output.find("  " + name + "\n");
        if (end == std::string::npos) return std::string();
        return listed.output.substr(listed.output.rfind('\n', end) + 1, end - listed.output.rfind('\n', end) - 1);
    };
    // The first 8 characters are the block count right-aligned in 6 columns plus two spaces: 0 for
    // an empty file, 1 for a file of exactly one block, 2 for one byte more.
    EXPECT_EQ(line("empty.bin").substr(0, 8), "     0  ") << listed.output;
    EXPECT_EQ(line("full_block.bin").substr(0, 8), "     1  ") << listed.output;
    EXPECT_EQ(line("block_and_one.bin").substr(0, 8), "     2  ") << listed.output;
    // Attributes start at column 29: 8 for the block column, 19 for a stamp such as 2004-07-15
    // 13:45:30, and 2 spaces; line() stops before the name, so what is left is the attribute word
    // alone, 0021 for the read-only one.bin against 0020 for banana.txt.
    EXPECT_EQ(line("one.bin").substr(29), "0021") << listed.output;
    EXPECT_EQ(line("banana.txt").substr(29), "0020") << listed.output;
    // Characters 8 to 17 are the date part of the stamp, which must differ for the file aged 400
    // days.
    EXPECT_NE(line("banana.txt").substr(8, 10), line("one.bin").substr(8, 10)) << listed.output;

    // A read-only file already sits where one.bin will land; unpack must still replace it.
    WriteFile(root_ / "out/deeper/one.bin", "old");
    chmod(At("out/deeper/one.bin").c_str(), 0444);  // replaced all the same
    const auto unpacked = Vesklib({"unpack", At("all.vesklib"), At("out/deeper")});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
    for (const auto& [name, content] : vesklib_samples::Members()) {
        EXPECT_EQ(ReadFile(root_ / "out/deeper" / name), content) << name;
        // Unpack reports each written file by its full destination path.
        EXPECT_NE(unpacked.output.find(At("out/deeper/" + name) + "\n"), std::string::npos) << unpacked.output;
    }
    // Modification time as whole seconds since the clock's epoch; only the difference is used, so
    // the epoch does not matter.
    const auto age = [](const fs::path& p) {
        return std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(p).time_since_epoch()).count();
    };
    // The restored stamp may differ from the source by at most 2 seconds.
    EXPECT_LE(std::abs(age(root_ / "out/deeper/banana.txt") - age(root_ / "in/banana.txt")), 2);
    struct stat readOnly {};
    ASSERT_EQ(stat(At("out/deeper/one.bin").c_str(), &readOnly), 0);
    // No write bit for owner, group or others (mask 0222) may be set, so the read-only state came
    // back.
    EXPECT_EQ(readOnly.st_mode & 0222, 0u);
}

// The archive bit, which every packed file carries, needs no extended
// attribute on the unpacked file; a hidden file keeps its whole word.
TEST_F(VesklibTest, OnlyAttributesBeyondTheArchiveBitAreStoredBeside) {
    WriteFile(root_ / "in" / "plain.txt", "plain\n");
    WriteFile(root_ / "in" / "hidden.txt", "hidden\n");
    // Gives hidden.txt an attribute word in the user.DOSATTRIB extended attribute, written as the
    // 4 characters of "0x22"; without user extended attributes on this file system the test cannot
    // go on.
    QOR_REQUIRE(setxattr(At("in/hidden.txt").c_str(), "user.DOSATTRIB", "0x22", 4, 0) == 0,
                "no user extended attributes here");
    ASSERT_EQ(Vesklib({"pack", At("a.vesklib"), At("in/plain.txt"), At("in/hidden.txt")}).exitCode, 0);
    const auto listed = Vesklib({"list", At("a.vesklib")});
    // plain.txt had no such attribute yet is listed with 0020, the word every packed file gets.
    EXPECT_NE(listed.output.find("0020  plain.txt\n"), std::string::npos) << listed.output;
    const auto unpacked = Vesklib({"unpack", At("a.vesklib"), At("out")});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
    char word[32] = {};
    // No attribute may be written for plain.txt, so getxattr fails with -1.
    EXPECT_EQ(getxattr(At("out/plain.txt").c_str(), "user.DOSATTRIB", word, sizeof word), -1) << word;
    // One byte of the buffer is held back so the zero-filled array stays terminated.
    const ssize_t n = getxattr(At("out/hidden.txt").c_str(), "user.DOSATTRIB", word, sizeof word - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(word, static_cast<size_t>(n)), "0x22");
}

TEST_F(VesklibTest, EmptyArchiveAndUnreadableFiles) {
    // Three inputs that cannot be packed: a missing file, a folder (the test folder itself) and
    // the archive being written; each is reported and skipped, and the run ends with status 1.
    const auto none = Vesklib({"pack", At("none.vesklib"), At("missing.txt"), root_.string(), At("none.vesklib")});
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_NE(none.output.find("none.vesklib: the archive itself, skipped"), std::string::npos) << none.output;
    EXPECT_NE(none.output.find("missing.txt: cannot be read, skipped"), std::string::npos) << none.output;
    EXPECT_NE(none.output.find("a folder, skipped"), std::string::npos) << none.output;
    // Even with nothing packed the archive is written, and its bytes must match this 16-byte form
    // exactly.
    const std::string empty = ReadFile(At("none.vesklib"));
    EXPECT_EQ(empty, std::string("VLIBDEND\x00\x40\x06\x00\x04\x00\x00\x00", 16));
    const auto unpacked = Vesklib({"unpack", At("none.vesklib"), At("out")});
    EXPECT_EQ(unpacked.exitCode, 0) << unpacked.output;
    // fs::is_empty needs the destination to exist, so unpack creates it even when there is nothing
    // to write.
    EXPECT_TRUE(fs::is_empty(At("out")));
}

TEST_F(VesklibTest, NamesLeadingOutsideTheDestinationAreSkipped) {
    // Directory parts are dropped when the name is stored and again when it
    // is read; what is left may still be no file name.
    struct Case {
        std::string stored;
        std::string lands;  // "" when skipped
    } cases[] = {
        {"..", ""},
        {" .. ", ""},
        {"...", ""},
        {" . ", ""},
        {"", ""},
        {"../../escape.txt", "escape.txt"},
        {"..\\..\\escape.txt", "escape.txt"},
        {"C:..", ""},
        {"/etc/rooted.txt", "rooted.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The case index (pointer difference into cases) names a folder of its own, so the walk at
        // the end sees only this case's files.
        const fs::path folder = root_ / ("case" + std::to_string(&c - cases));
        fs::create_directories(folder);
        const std::string archive = (folder / "hostile.vesklib").string();
        {
            // The writer builds the archive directly, so a stored name can be one that pack would
            // never produce; the inner braces end its scope before the tool reads the file.
            qor::bwt::TArchiveWriter writer(archive);
            bool given = false;
            // The reader callback hands out one byte 'x' on its first call and 0 afterwards, so
            // the member holds exactly "x".
            writer.AddMember(c.stored, 0x30EF6DAF, 0x20, [&](uint8_t* buffer, size_t) -> int64_t {
                if (given) return 0;
                given = true;
                buffer[0] = 'x';
                return 1;
            });
            // A second member with a plain name, which must come out whatever happens to the
            // first.
            writer.AddMember("fine.txt", 0x30EF6DAF, 0x20, [](uint8_t*, size_t) -> int64_t { return 0; });
            writer.Finish();
        }
        const auto run = Vesklib({"unpack", archive, (folder / "out").string()});
        // A skipped member makes the run end with status 1; one that lands under its last name
        // part ends with 0.
        EXPECT_EQ(run.exitCode, c.lands.empty() ? 1 : 0) << run.output;
        EXPECT_TRUE(fs::exists(folder / "out/fine.txt"));
        if (!c.lands.empty()) {
            EXPECT_EQ(ReadFile(folder / "out" / c.lands), "x");
        }
        // Every path under the case folder must start with the out path or be the archive itself;
        // rfind at position 0 is again a starts-with test.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string path = entry.path().string();
            EXPECT_TRUE(path.rfind((folder / "out").string(), 0) == 0 || path == archive) << path;
        }
    }
}

// Paths of this machine are shown with '/', also inside the reasons given.
TEST_F(VesklibTest, PathsAreShownWithSlashes) {
    WriteFile(root_ / "in/taken.txt", "x");
    ASSERT_EQ(Vesklib({"pack", At("a.vesklib"), At("in/taken.txt")}).exitCode, 0);
    // A non-empty folder named taken.txt stands in the way, so creating the file fails.
    WriteFile(root_ / "out/taken.txt/inside", "");  // a folder, not empty, where the file would go
    const auto run = Vesklib({"unpack", At("a.vesklib"), At("out")});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Cannot create file \"" + At("out/taken.txt") + "\""), std::string::npos) << run.output;
    // No backslash may appear anywhere in the output, including the reason for the failure.
    EXPECT_EQ(run.output.find('\\'), std::string::npos) << run.output;
}

TEST_F(VesklibTest, DamagedFixtures) {
    QOR_REQUIRE(fs::exists(Fixtures() / "MANIFEST.tsv"), "no fixtures at " << Fixtures());
    struct Case {
        const char* archive;
        int exitCode;
        const char* says;
    } cases[] = {
        {"bad_crc_block1.vesklib", 1, "CRC does not match!"},
        {"bad_data_sig.vesklib", 2, "Файл поврежден или имеет несовместимый формат."},
        {"bad_dir_sig.vesklib", 2, "Файл поврежден или имеет несовместимый формат."},
        {"multi.vesklib", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        // Each fixture unpacks into a folder named after it; for multi.vesklib the expected text
        // is empty, which find always matches at 0, so only the exit status is checked there.
        const auto run = Vesklib({"unpack", (Fixtures() / c.archive).string(), At(c.archive)});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    const auto listed = Vesklib({"list", (Fixtures() / "dir_in_name.vesklib").string()});
    // Only readme.txt is shown as the name, with its stamp in UTC because TZ is set.
    EXPECT_NE(listed.output.find("2004-07-15 13:45:30  0020  readme.txt\n"), std::string::npos) << listed.output;
}

TEST_F(VesklibTest, DamagedMemberIsNamedAndRemovedAndTheOthersStillCome) {
    const std::string big = vesklib_samples::Text(900000, 21);  // three blocks
    WriteFile(root_ / "in/big.txt", big);
    WriteFile(root_ / "in/after.txt", "after\n");
    ASSERT_EQ(Vesklib({"pack", At("a.vesklib"), At("in/big.txt"), At("in/after.txt")}).exitCode, 0);
    // The second block header of big.txt loses its signature.
    std::string archive = ReadFile(At("a.vesklib"));
    // The test takes the first block header to start at offset 4, right after the 4-byte
    // signature, to be 20 bytes long and to hold its packed size at bytes 8 to 11 in the machine's
    // byte order; the second header then starts at 4 + 20 + packed, which the ASSERT confirms by
    // finding DATA there.
    uint32_t packed = 0;
    std::memcpy(&packed, archive.data() + 4 + 8, 4);
    ASSERT_EQ(archive.compare(4 + 20 + packed, 4, "DATA"), 0);
    // Changes the last letter of DATA, so the signature no longer matches.
    archive[4 + 20 + packed + 3] = 'X';
    WriteFile(root_ / "a.vesklib", archive);
    // The same damage must be handled alike with one thread, three threads and the default count.
    for (const std::vector<std::string>& threads : {std::vector<std::string>{"--threads", "1"}, {"--threads=3"}, {}}) {
        SCOPED_TRACE(threads.empty() ? "default threads" : threads.back());
        std::vector<std::string> args{"unpack"};
        args.insert(args.end(), threads.begin(), threads.end());
        args.insert(args.end(), {At("a.vesklib"), At("out")});
        const auto run = Vesklib(args);
        // Status 2 even though after.txt is written: the damage is reported against big.txt's
        // destination path, its partial file is removed, and the next member still comes out.
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(At("out/big.txt") + ": Файл поврежден или имеет несовместимый формат."),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(fs::exists(At("out/big.txt")));
        EXPECT_EQ(ReadFile(At("out/after.txt")), "after\n");
        // Clears the output so the next thread setting starts from nothing.
        fs::remove_all(At("out"));
    }
}

TEST_F(VesklibTest, MemberWithoutBlocksReadsNothingWhereverItsDataWouldBe) {
    // DataOffset -4: seeking there fails, but nothing needs reading.
    std::string archive = "VLIB";
    // One FILE record with no blocks, the same stamp and attribute word the writer is given above,
    // and a zero-terminated name, followed by the same end record an empty archive has.
    archive += std::string("FILE") + std::string(12, '\0') + std::string("\xFC\xFF\xFF\xFF", 4) +
               std::string("\xAF\x6D\xEF\x30\x20\0\0\0", 8) + "none.txt" + '\0';
    archive += std::string("DEND\x00\x40\x06\x00\x04\x00\x00\x00", 12);
    WriteFile(root_ / "a.vesklib", archive);
    // With one and with two threads the member is created as an empty file and the run succeeds.
    for (const char* threads : {"--threads=1", "--threads=2"}) {
        SCOPED_TRACE(threads);
        const auto run = Vesklib({"unpack", threads, At("a.vesklib"), At("out")});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(fs::exists(At("out/none.txt")));
        EXPECT_EQ(ReadFile(At("out/none.txt")), "");
    }
}

TEST_F(VesklibTest, CtrlCRemovesThePartialFile) {
    WriteFile(root_ / "in/first.txt", "first\n");
    // 32 << 20 is 33554432 bytes, large enough that the interrupt tied to first.txt comes while
    // big.bin is still being handled.
    WriteFile(root_ / "in/big.bin", vesklib_samples::Text(32 << 20, 9));
    const auto packing = Vesklib({"pack", At("big.vesklib"), At("in/first.txt"), At("in/big.bin")}, "first.txt");
    EXPECT_TRUE(packing.interrupted);
    // 130 is the status expected after Ctrl-C; the archive being written must be gone, not left
    // partial.
    EXPECT_EQ(packing.exitCode, 130) << packing.output;
    EXPECT_FALSE(fs::exists(At("big.vesklib")));

    // A clean pack of the same files, which unpack is then interrupted in.
    ASSERT_EQ(Vesklib({"pack", At("big.vesklib"), At("in/first.txt"), At("in/big.bin")}).exitCode, 0);
    const auto unpacking = Vesklib({"unpack", At("big.vesklib"), At("out")}, "first.txt");
    EXPECT_TRUE(unpacking.interrupted);
    EXPECT_EQ(unpacking.exitCode, 130) << unpacking.output;
    // first.txt, finished before the interrupt, stays; the half-written big.bin is removed.
    EXPECT_EQ(ReadFile(At("out/first.txt")), "first\n");
    EXPECT_FALSE(fs::exists(At("out/big.bin")));
}

}  // namespace
