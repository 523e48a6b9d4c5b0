// cabx end to end: every file of the wild cabinets (sets included) to its
// CRC, stored names that would leave the destination, the exit statuses,
// Ctrl-C removing the file being written, and the small damaged cabinets of
// the test data (tests/data/cab/make_cabs.py): a full disk, damaged data and
// entries that share their data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "testutil/cab_files.h"
#include "testutil/child_process.h"
#include "testutil/requirement.h"

namespace {

namespace fs = std::filesystem;
using namespace cab_files;

const std::string kCabx = std::string(QOR_BIN_DIR) + "/cabx";

// Builds the argument vector with the cabx path as its first word and hands it to RunAndInterrupt.
// The Ctrl-C test passes a line that cabx prints once a.txt is written, then expects
// run.interrupted. The other tests pass an empty interruptAt.
child_process::Run Cabx(const std::vector<std::string>& args, const std::string& interruptAt = "") {
    std::vector<std::string> argv{kCabx};
    argv.insert(argv.end(), args.begin(), args.end());
    return child_process::RunAndInterrupt(argv, {}, interruptAt);
}

class CabxTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder. An empty path means none could be made, and
    // ASSERT_FALSE stops the test before anything is written under it.
    void SetUp() override {
        root_ = TempFolder("cabx");
        ASSERT_FALSE(root_.empty());
    }
    // The whole tree goes, so outputs of one test never show up in the next.
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(CabxTest, HelpAndWrongCommandLines) {
    const auto help = Cabx({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can only match at the start, so the comparison with 0 checks that the
    // help text begins with the usage line.
    EXPECT_EQ(help.output.rfind("Usage: cabx ARCHIVE DEST", 0), 0u) << help.output;
    // No operands at all is a wrong command line, status 2, like a file that is not a cabinet just
    // below.
    EXPECT_EQ(Cabx({}).exitCode, 2);
    WriteFile(root_ / "text.cab", "no cabinet here\n");
    const auto notCab = Cabx({(root_ / "text.cab").string(), (root_ / "out").string()});
    EXPECT_EQ(notCab.exitCode, 2);
    EXPECT_NE(notCab.output.find("Invalid file - not a cabinet file"), std::string::npos) << notCab.output;
}

TEST_F(CabxTest, EveryWildFileExtractsToItsCrc) {
    QOR_REQUIRE(fs::exists(WildFolder() / "MANIFEST.tsv"), "no fixtures at " << WildFolder());
    // Every member of the set, from its first cabinet.
    std::map<std::string, Member> set;
    // A split cabinet's members are gathered by name into set, so a name listed in more than one
    // cabinet counts once. Only split-1 is extracted; the other pieces are met only through it.
    for (const auto& [cabinet, members] : WildCabinets()) {
        SCOPED_TRACE(cabinet);
        if (cabinet.find("split-") != std::string::npos) {
            for (const auto& m : members) set[m.name] = m;
            if (cabinet.find("split-1") == std::string::npos) continue;
        }
        // stem keeps only the file name without its extension, so "split-1.cab" extracts into
        // root_/split-1, the folder the set check below reads.
        const fs::path out = root_ / fs::path(cabinet).stem();
        const auto run = Cabx({(WildFolder() / cabinet).string(), out.string()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        for (const auto& m : members) {
            std::string path = m.name;
            // Stored names use backslashes; turning them into slashes gives the path of the
            // written file under out.
            std::replace(path.begin(), path.end(), '\\', '/');
            EXPECT_EQ(Crc32(ReadFile(out / path)), m.crc) << m.name;
            // cabx prints the full path of each file it writes on a line of its own.
            EXPECT_NE(run.output.find((out / path).string() + "\n"), std::string::npos) << run.output;
        }
    }
    // The six names come from every split cabinet, yet they are all read from the output of
    // split-1 alone.
    ASSERT_EQ(set.size(), 6u);
    const fs::path out = root_ / "split-1";
    for (const auto& [name, m] : set) EXPECT_EQ(Crc32(ReadFile(out / name)), m.crc) << name;
    // A later cabinet reports the files it cannot complete.
    const auto later = Cabx({(WildFolder() / "cab" / "split-2.cab").string(), (root_ / "later").string()});
    // A later piece extracted on its own exits 1: small2.bin, which begins in an earlier cabinet,
    // is reported, while medium2.bin still comes out with its right CRC.
    EXPECT_EQ(later.exitCode, 1);
    EXPECT_NE(later.output.find("small2.bin: continues from an earlier cabinet"), std::string::npos) << later.output;
    EXPECT_EQ(Crc32(ReadFile(root_ / "later" / "medium2.bin")), set["medium2.bin"].crc);
}

TEST_F(CabxTest, NamesLeadingOutsideTheDestinationAreSkipped) {
    QOR_REQUIRE(HaveGcab(), "gcab is not installed");
    // Each name is patched in place by a replacement of the same length, "aa\zz" to "..\zz" and
    // "bb\zz" to "C:\zz", so no offset in the cabinet moves. The ASSERT on 1 checks that each name
    // was found.
    const fs::path cab =
        MakeCab(root_, "n.cab", {{"aa/zz", "up\n"}, {"bb/zz", "drive\n"}, {"cc/ok", "ok\n"}}, false);
    ASSERT_EQ(Patch(cab, "aa\\zz", "..\\zz"), 1);
    ASSERT_EQ(Patch(cab, "bb\\zz", "C:\\zz"), 1);
    // deep exists, so a "..\zz" that was followed would land at deep/zz, the path checked as
    // absent below.
    fs::create_directories(root_ / "deep");
    const auto run = Cabx({cab.string(), (root_ / "deep" / "out").string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("..\\zz: the name leads outside"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(root_ / "deep" / "zz"));
    // The drive-letter name is not refused: it comes out as out/zz. The exit status 1 comes from
    // the ".." entry alone.
    EXPECT_EQ(ReadFile(root_ / "deep" / "out" / "zz"), "drive\n");
    EXPECT_EQ(ReadFile(root_ / "deep" / "out" / "cc" / "ok"), "ok\n");
}

TEST_F(CabxTest, CtrlCRemovesThePartialFile) {
    QOR_REQUIRE(HaveGcab(), "gcab is not installed");
    WriteFile(root_ / "src" / "a.txt", "first\n");
    std::ofstream(root_ / "src" / "big.bin").close();
    // resize_file extends with zero bytes, so 128 MiB is made without writing it.
    fs::resize_file(root_ / "src" / "big.bin", 128u << 20);
    // The cabinet MakeCab makes is only used for its path. It is removed and rebuilt with gcab
    // from src so that it holds big.bin as well as a.txt.
    const fs::path cab = MakeCab(root_, "big.cab", {{"a.txt", "first\n"}}, true);
    ASSERT_FALSE(cab.empty());
    fs::remove(cab);
    // -z compresses; the all-zero big.bin packs small but still takes long to write out.
    ASSERT_EQ(std::system(("cd '" + (root_ / "src").string() + "' && gcab -c -z '" + cab.string() +
                           "' a.txt big.bin >/dev/null 2>&1").c_str()),
              0);
    // The source of big.bin is no longer needed once the cabinet holds it.
    fs::remove(root_ / "src" / "big.bin");
    const fs::path out = root_ / "out";
    // The interrupt comes when cabx reports a.txt written, that is, while big.bin, the member
    // after it, is being written.
    const auto run = Cabx({cab.string(), out.string()}, (out / "a.txt").string() + "\n");
    ASSERT_TRUE(run.interrupted) << run.output;
    // 130 is 128 plus the number of SIGINT, the shell convention for a program stopped by Ctrl-C.
    EXPECT_EQ(run.exitCode, 130) << run.output;
    EXPECT_TRUE(fs::exists(out / "a.txt"));
    EXPECT_FALSE(fs::exists(out / "big.bin")) << run.output;
}

// A file that cannot be written whole is removed, and the reason is told
// in words.
TEST_F(CabxTest, AFileNotWrittenWholeIsRemovedAndTheReasonTold) {
    const fs::path out = root_ / "out";
    // cabx runs on a disk with no room for the whole of big.txt. The partial file must be removed
    // and the reason given in words.
    const auto full = child_process::RunWithFullDisk({kCabx, DataCab("big.cab").string(), out.string()}, 65536);
    EXPECT_EQ(full.exitCode, 1) << full.output;
    EXPECT_NE(full.output.find("big.txt removed, an output file could not be written"), std::string::npos)
        << full.output;
    EXPECT_FALSE(fs::exists(out / "big.txt"));

    const auto damaged = Cabx({DataCab("damaged.cab").string(), out.string()});
    EXPECT_EQ(damaged.exitCode, 1) << damaged.output;
    EXPECT_NE(damaged.output.find("damaged.bin removed, the cabinet is damaged"), std::string::npos)
        << damaged.output;
    // The damaged case must not show a raw error code, only the reason in words.
    EXPECT_EQ(damaged.output.find("(error"), std::string::npos) << damaged.output;
    EXPECT_FALSE(fs::exists(out / "damaged.bin"));
}

// Entries over bytes that a.txt already uses are refused by name; the file
// with data of its own still comes out.
TEST_F(CabxTest, EntriesSharingDataAreRefused) {
    const fs::path out = root_ / "out";
    // Every refusal counts, giving exit status 1, even though a.txt and d.txt are written.
    const auto run = Cabx({DataCab("overlap.cab").string(), out.string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The refusal is expected for a.txt as well, while out/a.txt still ends up holding the shared
    // text.
    for (const char* name : {"b.txt", "c.txt", "a.txt"})
        EXPECT_NE(run.output.find(std::string(name) + ": its data overlap those of another file, refused"),
                  std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(out / "a.txt"), "shared data\n");
    EXPECT_EQ(ReadFile(out / "d.txt"), "else\n");
    EXPECT_FALSE(fs::exists(out / "b.txt"));
    EXPECT_FALSE(fs::exists(out / "c.txt"));
}

}  // namespace
