// kelt end to end: the fixture archives extracted byte for byte, the damaged
// ones reported as they should be, the listings line by line, and archives
// made by the arj archiver at test time (UNIX and MS-DOS hosts).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "arjlib/engine/testutil/arj_archives.h"
#include "testutil/child_process.h"
#include "testutil/text_lines.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;
using namespace testutil;

// The exit code stays -1 when popen fails or kelt ends by a signal.
struct KeltRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr
};

// No stored settings, and UTC, for every kelt run of the tests.
void UseTestEnvironment() {
    // Runs once per process: an emptied registry file and TZ=UTC are set in this process's
    // environment, which every kelt started through popen inherits, so listing times do not depend
    // on the machine's zone.
    static const bool env = [] {
        fs::path reg = fs::path(QOR_TEST_TMP) / "kelt-empty-registry.ini";
        fs::create_directories(reg.parent_path());
        fs::remove(reg);
        setenv("QOR_REGISTRY", reg.c_str(), 1);
        setenv("TZ", "UTC", 1);
        return true;
    }();
    (void)env;
}

KeltRun Kelt(const std::string& args) {
    UseTestEnvironment();
    // 2>&1 merges both streams into one string; stdin is /dev/null so any question gets no answer
    // from the terminal.
    std::string cmd = std::string(QOR_BIN_DIR) + "/kelt " + args + " 2>&1 </dev/null";
    KeltRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    // pclose returns the wait status, decoded like that of system.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

using text_lines::Lines;
using text_lines::WithCrLf;

// Matches whole lines only, so a fragment inside a longer line does not count.
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text))
        if (l == line) return true;
    return false;
}

// Member names use backslashes; slashes give the path where the member lands.
std::string OutputName(const std::string& readerName) {
    std::string s = readerName;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// Exit status and result code of `kelt x` for each archive that must stop.
const std::map<std::string, std::string> kStops = {
    {"bad_header_crc.arj", "Header CRC error. (on read_header)"},
    {"truncated.arj", "Unknown EOF. (on fillbuf"},
    {"no_end.arj", "Can't read file. (on fget_word"},
    {"sfx50000.arj", "Invalid a ARJ archive. (on execute_cmd)"},
};

TEST(KeltFixtures, ExtractGivesByteIdenticalMembers) {
    KELT_REQUIRE_ARJ_FIXTURES();
    std::vector<ManifestRow> rows = ReadManifest();
    std::map<std::string, std::vector<ManifestRow>> byArchive;
    for (const ManifestRow& r : rows) byArchive[r.archive].push_back(r);
    fs::path root = TempDir("kelt-x");
    int checked = 0;
    for (auto& [archive, members] : byArchive) {
        // Only the volume pieces are skipped here; the second and third pieces are read through
        // vol.arj itself.
        if (archive == "vol.a01" || archive == "vol.a02") continue;  // reached through vol.arj
        fs::path dest = root / archive;
        const bool volumes = archive == "vol.arj";
        KeltRun r = Kelt("x " + (ArjFixtures() / archive).string() + " " + dest.string() + "/ -y" +
                     (volumes ? " -v" : ""));
        // kStops pairs each archive that must stop with the message expected in its output, and
        // such an archive must exit 2. garbled.arj and bad_data_crc.arj skip the exit check here;
        // their status is tested below.
        auto stop = kStops.find(archive);
        if (stop != kStops.end()) {
            EXPECT_EQ(r.exitCode, 2) << archive << "\n" << r.out;
            EXPECT_NE(r.out.find(stop->second), std::string::npos) << archive << "\n" << r.out;
        } else if (archive != "garbled.arj" && archive != "bad_data_crc.arj") {
            EXPECT_EQ(r.exitCode, 0) << archive << "\n" << r.out;
        }
        for (const ManifestRow& m : members) {
            // Rows whose hdr is 0 are not compared.
            if (m.hdr == 0) continue;
            fs::path out = dest / OutputName(m.readerName);
            // middle.dat of the volume set has no single manifest result; it is checked piece by
            // piece after the loop.
            if (m.expect == "ok" && !(volumes && m.readerName == "middle.dat")) {
                ASSERT_TRUE(fs::exists(out)) << archive << ": " << m.readerName << "\n" << r.out;
                std::vector<uint8_t> got = ReadBytes(out);
                if (!m.expected.empty()) {
                    std::vector<uint8_t> want = ReadBytes(ArjFixtures() / m.expected);
                    // For rows of type 1, the reference bytes go through WithCrLf before they are
                    // compared.
                    if (m.type == 1) want = WithCrLf(want);
                    EXPECT_TRUE(got == want) << archive << ": " << m.readerName;
                } else {
                    // Without a reference file, the size and CRC recorded in the manifest are
                    // checked instead.
                    EXPECT_EQ(got.size(), m.orig) << archive << ": " << m.readerName;
                    EXPECT_EQ(Crc32(got.data(), got.size()), m.crc) << archive << ": " << m.readerName;
                }
                ++checked;
            } else if (m.expect == "garbled" || m.expect == "unsupported" || m.expect == "truncated" ||
                       m.expect == "crc-fail" || m.expect == "not-found-beyond-limit") {
                // Nothing left behind: skipped, deleted after a failed CRC, or
                // deleted when the archive ended inside it.
                if (m.type != 3) {
                    EXPECT_FALSE(fs::exists(out)) << archive << ": " << m.readerName << "\n" << r.out;
                }
            }
        }
    }
    // The volume set: one file from three pieces.
    std::vector<uint8_t> middle = ReadBytes(root / "vol.arj" / "middle.dat");
    // The three byte ranges [0,52465), [52465,120087) and [120087,160000) each have their own CRC;
    // the second is 67622 bytes.
    ASSERT_EQ(middle.size(), 160000u);
    const std::pair<size_t, uint32_t> pieces[] = {{0, 0xeae709b8}, {52465, 0x6bbecd40}, {120087, 0x4c771610}};
    const size_t ends[] = {52465, 120087, 160000};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Crc32(middle.data() + pieces[i].first, ends[i] - pieces[i].first), pieces[i].second) << i;
    // More than 40 members were compared, so a manifest that matched nothing would fail.
    EXPECT_GT(checked, 40);
}

TEST(KeltFixtures, TestReportsDamagedArchives) {
    KELT_REQUIRE_ARJ_FIXTURES();
    struct Case {
        const char* archive;
        int exitCode;
        std::string line;
    };
    // 17 spaces: "beta.bin" has 8 characters and the name column is 25 wide, followed by two more
    // spaces before "CRC error!".
    const std::string pad(25 - 8, ' ');
    const Case cases[] = {
        {"bad_data_crc.arj", 1, "Testing    beta.bin" + pad + "  CRC error!"},
        {"bad_data_crc.arj", 1, "Found     1 error(s)!"},
        {"bad_header_crc.arj", 2, "Header CRC error. (on read_header)"},
        {"truncated.arj", 2, "Unknown EOF. (on fillbuf : 2)"},
        {"no_end.arj", 2, "Can't read file. (on fget_word : 2)"},
        {"sfx50000.arj", 2, "Invalid a ARJ archive. (on execute_cmd)"},
        {"garbled.arj", 1, "File is password encrypted, error 1, Skipped secret.txt               "},
        {"m4.arj", 0, "Testing    big.dat                    "},
        {"stripped.arj", 0, "    0 file(s)"},
    };
    for (const Case& c : cases) {
        KeltRun r = Kelt(std::string("t ") + (ArjFixtures() / c.archive).string() + " -hm");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.archive << "\n" << r.out;
        EXPECT_TRUE(HasLine(r.out, c.line)) << c.archive << ": [" << c.line << "]\n" << r.out;
    }
    // With the error count as the result, the damaged member fails the command.
    KeltRun counted = Kelt("t " + (ArjFixtures() / "bad_data_crc.arj").string() + " -hm -htc");
    // -htc makes the error count the result, and kelt reports "result 1".
    EXPECT_EQ(counted.exitCode, 1);
    EXPECT_NE(counted.out.find("kelt: result 1 "), std::string::npos) << counted.out;
}

// The exit status follows the manifest: 2 where the reader must stop, 1
// where a member fails its CRC or is skipped as password-garbled, else 0
// (folder entries skipped as unsupported are no failure). Tested, and
// extracted with every question answered yes.
TEST(KeltExitStatus, FollowsTheManifest) {
    KELT_REQUIRE_ARJ_FIXTURES();
    // A stopping row makes the whole archive 2 whatever else it holds; a failing row gives 1 only
    // while nothing set 2. For example, crc-fail then truncated gives 2, and so does truncated
    // then crc-fail.
    const std::set<std::string> stops = {"header-crc-fail", "end-missing", "truncated", "not-found-beyond-limit"};
    const std::set<std::string> fails = {"crc-fail", "garbled"};
    fs::path root = TempDir("kelt-status");
    int archives = 0;
    for (const auto& [archive, rows] : arj_manifest::ManifestByArchive()) {
        if (archive == "vol.a01" || archive == "vol.a02") continue;  // reached through vol.arj
        int want = 0;
        for (const ManifestRow& m : rows) {
            if (stops.count(m.expect)) want = 2;
            else if (fails.count(m.expect) && want == 0) want = 1;
        }
        const std::string arc = (ArjFixtures() / archive).string() + (archive == "vol.arj" ? " -v" : "");
        KeltRun t = Kelt("t " + arc + " -y");
        EXPECT_EQ(t.exitCode, want) << "t " << archive << "\n" << t.out;
        KeltRun x = Kelt("x " + arc + " " + (root / archive).string() + "/ -y");
        EXPECT_EQ(x.exitCode, want) << "x " << archive << "\n" << x.out;
        ++archives;
    }
    // At least 18 archives must have been run, so an empty manifest fails.
    EXPECT_GE(archives, 18);
    // Each password-garbled member alone.
    for (const char* member : {"secret.txt", "key.bin"}) {
        // Named alone, each garbled member still makes the run exit 1 with the summary line.
        KeltRun r = Kelt("x " + (ArjFixtures() / "garbled.arj").string() + " " + (root / "one").string() + "/ " +
                         member + " -y");
        EXPECT_EQ(r.exitCode, 1) << member << "\n" << r.out;
        EXPECT_NE(r.out.find("kelt: 1 member(s) failed or skipped"), std::string::npos) << r.out;
    }
}

TEST(KeltExitStatus, PatternsSwitchesAndDestinations) {
    KELT_REQUIRE_ARJ_FIXTURES();
    fs::path root = TempDir("kelt-status-cases");
    const std::string m1 = (ArjFixtures() / "m1.arj").string();
    const std::string dest = (root / "d").string() + "/";
    // Extracted once first, so the -n case below finds every file already there.
    ASSERT_EQ(Kelt("x " + m1 + " " + dest + " -y").exitCode, 0);
    // A volume set without its second piece.
    fs::copy_file(ArjFixtures() / "vol.arj", root / "vol.arj");
    // vol.arj is copied without its other pieces, so the member that continues cannot be
    // completed.
    struct Case {
        std::string args;
        int exitCode;
        std::string says;  // on standard error
    };
    // Each case names the summary line expected; an empty one means no "kelt: " line at all.
    const Case cases[] = {
        {"p " + m1 + " missing.txt", 1, "kelt: 1 pattern(s) matched no member"},
        {"l " + m1 + " missing.txt", 1, "kelt: 1 pattern(s) matched no member"},
        {"x " + m1 + " " + dest + " text.txt missing.txt -y", 1, "kelt: 1 pattern(s) matched no member"},
        {"t " + m1 + " -q", 2, "kelt: 1 invalid switch(es)"},
        {"x " + m1 + " /proc/ -y", 1, "kelt: 5 member(s) failed or skipped"},
        {"x " + (root / "vol.arj").string() + " " + dest + " -v -y", 1, "kelt: 1 member(s) failed or skipped"},
        // Existing files kept as -n asks are no failure.
        {"x " + m1 + " " + dest + " -n", 0, ""},
        {"p " + m1 + " empty.txt", 0, ""},
        {"t " + (ArjFixtures() / "stripped.arj").string(), 0, ""},
        {"l " + (root / "none.arj").string(), 2, "kelt: result 32809 (0x8029)"},
    };
    for (const Case& c : cases) {
        KeltRun r = Kelt(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        if (!c.says.empty()) EXPECT_TRUE(HasLine(r.out, c.says)) << c.args << "\n" << r.out;
        else EXPECT_EQ(r.out.find("kelt: "), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Every line reaches standard output, also past the 65000 bytes the
// library collects between flushes.
TEST(KeltOutput, EveryLineOfALongCommand) {
    // 3000 "Testing" lines go far past the 65000 bytes the library gathers between flushes.
    fs::path root = TempDir("kelt-long");
    ArchiveBuilder b;
    b.Main();
    const int members = 3000;
    char name[32];
    for (int i = 0; i < members; ++i) {
        std::snprintf(name, sizeof name, "member%05d.txt", i);
        b.Stored(name, {uint8_t('a' + i % 26)});
    }
    b.End();
    WriteBytes(root / "long.arj", b.bytes);
    KeltRun r = Kelt("t " + (root / "long.arj").string());
    EXPECT_EQ(r.exitCode, 0);
    int testing = 0;
    // Counts the lines that start with "Testing    member"; every member must have its own.
    for (const std::string& line : Lines(r.out)) testing += line.rfind("Testing    member", 0) == 0;
    EXPECT_EQ(testing, members);
    // On failure, only the last 300 bytes are printed.
    EXPECT_TRUE(HasLine(r.out, " 3000 file(s)")) << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
}

TEST(KeltCommandLine, HelpUnknownCommandsAndAnExistingFolder) {
    KELT_REQUIRE_ARJ_FIXTURES();
    // --help works alone, as -h, and after a command word.
    for (const char* help : {"--help", "-h", "x --help"}) {
        KeltRun r = Kelt(help);
        EXPECT_EQ(r.exitCode, 0) << help;
        EXPECT_EQ(r.out.rfind("Usage: kelt COMMAND ARCHIVE", 0), 0u) << help << "\n" << r.out;
        EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("-hm"), std::string::npos) << r.out;
    }
    const std::string m1 = (ArjFixtures() / "m1.arj").string();
    // A word that is no command is not taken as the archive name.
    for (const std::string& args : {"extract " + m1, m1, "-y xx " + m1}) {
        // Neither "extract", a bare archive path nor "-y xx" is a command, so each exits 2 before
        // any archive is opened.
        KeltRun r = Kelt(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.out.find("kelt: unknown command '"), std::string::npos) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("Try 'kelt --help'"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Processing archive"), std::string::npos) << r.out;
    }
    // An existing folder right after the archive is the destination, with
    // or without its trailing '/'.
    fs::path root = TempDir("kelt-dest");
    // The destination exists in both rounds; big.dat's 230000 bytes show the members landed inside
    // it.
    for (const char* sub : {"plain", "slash"}) {
        fs::create_directories(root / sub);
        const std::string dest = (root / sub).string() + (std::string(sub) == "slash" ? "/" : "");
        KeltRun r = Kelt("x " + m1 + " " + dest + " -y");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(ReadBytes(root / sub / "big.dat").size(), 230000u) << r.out;
    }
}

// Ctrl-C in the middle of a large member: the command stops with "Break
// signaled.", the member's partial file is removed, and the exit status
// is 130. The pauses of -hts-15 keep the member going long enough.
TEST(KeltBreak, CtrlCStopsTheCommandAndRemovesThePartialFile) {
    QOR_REQUIRE(HaveArj(), "the arj archiver is not installed");
    fs::path root = TempDir("kelt-break");
    fs::create_directories(root / "src");
    {
        // The block closes the empty file before it is grown to 128 MiB of zeros.
        std::ofstream f(root / "src" / "big.bin", std::ios::binary);
    }
    fs::resize_file(root / "src" / "big.bin", 128u << 20);
    // -m0 stores the member, so extracting it writes 128 MiB as it stands.
    ASSERT_TRUE(RunArj(root / "src", "a -m0 ../big.arj big.bin"));
    // The source of big.bin is no longer needed once the archive holds it.
    fs::remove(root / "src" / "big.bin");
    UseTestEnvironment();
    // The interrupt comes once "Extracting" appears, while big.bin is being written.
    child_process::Run r = child_process::RunAndInterrupt(
        {std::string(QOR_BIN_DIR) + "/kelt", "x", (root / "big.arj").string(), (root / "out").string() + "/", "-y",
         "-hts-15"},
        {}, "Extracting");
    ASSERT_TRUE(r.interrupted) << r.output;
    EXPECT_EQ(r.exitCode, 130) << r.output;
    EXPECT_NE(r.output.find("Break signaled. (on PrtBarDlgProc"), std::string::npos) << r.output;
    // The destination folder stays; only the member's partial file goes.
    EXPECT_TRUE(fs::exists(root / "out"));
    EXPECT_FALSE(fs::exists(root / "out" / "big.bin")) << r.output;
}

TEST(KeltFixtures, ListingLayouts) {
    KELT_REQUIRE_ARJ_FIXTURES();
    KeltRun l = Kelt("l " + (ArjFixtures() / "m1.arj").string());
    ASSERT_EQ(l.exitCode, 0) << l.out;
    std::vector<std::string> got = Lines(l.out);
    const std::vector<std::string> want = {
        "Archive created: 2030-12-19 15:41:12, modified: 2030-12-19 15:41:12",
        "  Name          Original    Packed  Ratio   Date     Time   Attr Type     CRC",
        "--------------  --------  -------- ------ -------- -------- ---- ----- --------",
        "  text.txt         40000     14168  35.4% 30-03-04 21:19:28      -ar1- A581EBE3",
        "  tables.bin       50000      4490   8.9% 30-03-04 21:19:28      -ar1- 2FF6F562",
        "  noise.bin        16384     16384 100.0% 30-03-04 21:19:28      -ar0- 5F5CE055",
        "  big.dat         230000     92586  40.2% 30-03-04 21:19:28      -ar1- 98F797D0",
        "  empty.txt            0         0   0.0% 30-03-04 21:19:28      -ar0- 00000000",
        "--------------  --------  -------- ------ -------- --------",
        "      5 files     336384    127628  37.9% 30-03-04 21:19:28",
        "",
    };
    // got[0] is the "Processing archive" line, hence the +1.
    ASSERT_GE(got.size(), want.size() + 1);
    EXPECT_EQ(got[0], "Processing archive: " + (ArjFixtures() / "m1.arj").string());
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.begin() + 1 + long(want.size())), want);

    KeltRun lv = Kelt("lv " + (ArjFixtures() / "paths.arj").string());
    ASSERT_EQ(lv.exitCode, 0) << lv.out;
    const std::vector<std::string> wantLong = {
        "Filename       Original Compressed Ratio DateTime modified CRC-32   AttrBTPMGVX",
        "------------ ---------- ---------- ----- ----------------- -------- -----------",
        "code.bin           9000       4208 0.467 30-03-04 21:19:28 0FE7EBB0      B+1   ",
        "util                  0          0 0.000 30-03-04 21:19:28 00000000      D+0   ",
    };
    std::vector<std::string> gotLong = Lines(lv.out);
    ASSERT_GE(gotLong.size(), 6u);
    // The first two lines of lv output are skipped; the next four are compared.
    EXPECT_EQ(std::vector<std::string>(gotLong.begin() + 2, gotLong.begin() + 6), wantLong);
    EXPECT_TRUE(HasLine(lv.out, "    10 files      24000      10201 0.425 30-03-04 21:19:28")) << lv.out;

    // V: the whole stored name on its own line; host_dos members show A--W.
    KeltRun v = Kelt("v " + (ArjFixtures() / "host_dos.arj").string());
    // A host_dos member's attributes read A--W; its whole stored name stands on a line of its own.
    EXPECT_TRUE(HasLine(v.out, "                    3000      1290  43.0% 30-03-04 21:19:28 A--W -ar1- F570B254"))
        << v.out;
    EXPECT_TRUE(HasLine(v.out, "readme.txt")) << v.out;
}

// Paths of this machine are shown as Linux writes them: in output lines,
// questions and error messages.
TEST(KeltPaths, MachinePathsShownWithSlashes) {
    KELT_REQUIRE_ARJ_FIXTURES();
    const std::string m1 = (ArjFixtures() / "m1.arj").string();
    const std::string dest = (TempDir("kelt-paths") / "new").string();
    // Questions take their default answers: create the folder, overwrite.
    KeltRun created = Kelt("x " + m1 + " " + dest + "/ text.txt -jl-");
    // There is no -y and stdin is /dev/null, so the questions take their default answers.
    EXPECT_TRUE(HasLine(created.out, "Processing archive: " + m1)) << created.out;
    EXPECT_NE(created.out.find(dest + "/text.txt, Create this directory?"), std::string::npos) << created.out;
    EXPECT_TRUE(HasLine(created.out, "mkdir  " + dest + "/")) << created.out;
    EXPECT_NE(created.out.find("Extracting text.txt                  to " + dest + "/text.txt"), std::string::npos)
        << created.out;
    KeltRun again = Kelt("x " + m1 + " " + dest + "/ text.txt");
    // The second run finds text.txt already there from the first and asks about it.
    EXPECT_NE(again.out.find(dest + "/text.txt is same or newer, "), std::string::npos) << again.out;
    KeltRun missing = Kelt("l /nonexistent/file.arj");
    EXPECT_TRUE(HasLine(missing.out, "A ARJ Archive not found. : '/nonexistent/file.arj'")) << missing.out;
    EXPECT_TRUE(HasLine(missing.out, "A ARJ Archive not found. (on KeltMain : 2) : '/nonexistent/file.arj'"))
        << missing.out;
    // No backslash may appear in the output of any of the three runs.
    for (const KeltRun* r : {&created, &again, &missing}) EXPECT_EQ(r->out.find('\\'), std::string::npos) << r->out;
}

// Sets the host byte (and a plain archive attribute) in every header of an
// archive made by arj, with the header CRCs made right again.
void MakeDosHost(std::vector<uint8_t>& a) {
    // Walks the headers: each starts with the id and a 16-bit size, and size 0 ends the walk. Byte
    // 3 is zeroed and, past the main header, the 16-bit word at 26 becomes 0x20. Then the CRC
    // after the header is recomputed. E.g. a 40-byte main header at 0 has its CRC at 44..47, and
    // next becomes 48.
    size_t pos = 0;
    bool main = true;
    while (pos + 4 <= a.size() && GetLE16(&a[pos]) == kHeaderId) {
        uint16_t size = GetLE16(&a[pos + 2]);
        if (size == 0) break;
        uint8_t* h = &a[pos + 4];
        h[3] = 0;
        if (!main) PutLE16(&h[26], 0x20);
        PutLE32(&h[size], Crc32(h, size));
        // Extended headers follow, each a 16-bit size, its bytes and a 4-byte CRC; a zero size
        // ends them and is stepped over by the +2 below.
        size_t next = pos + 4 + size + 4;
        while (GetLE16(&a[next]) != 0) next += 2 + GetLE16(&a[next]) + 4;
        next += 2;
        // File headers are followed by their data, whose length is the 32-bit value at 12; the
        // main header has none.
        if (!main) next += GetLE32(&h[12]);
        main = false;
        pos = next;
    }
}

TEST(KeltArjArchives, RandomMembersUnderEveryMethodAndBothHosts) {
    QOR_REQUIRE(HaveArj(), "the arj archiver is not installed");
    fs::path root = TempDir("kelt-arj");
    fs::path src = root / "src";
    fs::create_directories(src / "sub");
    // A fixed seed gives the same data on every run.
    std::mt19937 rng(20261212);
    std::map<std::string, std::vector<uint8_t>> files;
    const size_t sizes[] = {0, 1, 17, 4095, 4096, 26623, 26625, 70001, 150000};
    int n = 0;
    for (size_t size : sizes) {
        // Each entry of sizes is used once, in order; for example n=1 gives a 1-byte file.
        std::vector<uint8_t> data(size);
        // Runs of a small alphabet with random bytes between: compressible
        // but not trivially.
        for (size_t i = 0; i < size; ++i) data[i] = (rng() % 4 == 0) ? uint8_t(rng()) : uint8_t('a' + rng() % 6);
        // Odd n go into sub/: n=1 gives "sub/f1.bin", n=0 gives "f0.bin".
        std::string name = (n % 2 ? "sub/" : "") + std::string("f") + std::to_string(n) + ".bin";
        ++n;
        WriteBytes(src / name, data);
        files[name] = data;
    }
    for (int method = 0; method <= 4; ++method) {
        const std::string arc = "m" + std::to_string(method) + ".arj";
        // The even files are named one by one and sub is added recursively with -r, so all nine
        // files are archived under each method from 0 to 4.
        ASSERT_TRUE(RunArj(src, "a -r -y -m" + std::to_string(method) + " ../" + arc + " f0.bin f2.bin f4.bin f6.bin f8.bin sub"))
            << arc;
        std::vector<uint8_t> bytes = ReadBytes(root / arc);
        std::vector<uint8_t> dos = bytes;
        // A copy of each archive is rewritten as made on an MS-DOS host, so both hosts are
        // extracted from the same data.
        MakeDosHost(dos);
        WriteBytes(root / ("dos-" + arc), dos);
        for (const std::string& kind : {std::string(""), std::string("dos-")}) {
            fs::path dest = root / ("out-" + kind + arc);
            KeltRun r = Kelt("x " + (root / (kind + arc)).string() + " " + dest.string() + "/ -y");
            ASSERT_EQ(r.exitCode, 0) << kind << arc << "\n" << r.out;
            for (auto& [name, data] : files) {
                // arj keeps the folder part; a UNIX name without flag 0x10
                // reads "sub-f1.bin", an MS-DOS one "sub/f1.bin".
                std::string stored = name;
                // Only the UNIX-host archive reads the folder part with '-' in place of '/'; the
                // MS-DOS copy keeps sub/f1.bin.
                if (kind.empty()) std::replace(stored.begin(), stored.end(), '/', '-');
                EXPECT_TRUE(ReadBytes(dest / stored) == data) << kind << arc << ": " << stored << "\n" << r.out;
            }
        }
    }
}

}  // namespace
}  // namespace kelt
