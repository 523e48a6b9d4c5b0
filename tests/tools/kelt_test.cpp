// kelt end to end: the fixture archives extracted byte for byte, the damaged
// ones reported as they should be, the listings line by line, and archives
// made by the arj archiver at test time (UNIX and MS-DOS hosts).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <random>

#include "arjlib/engine/testutil/arj_archives.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;
using namespace testutil;

struct KeltRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr
};

KeltRun Kelt(const std::string& args) {
    static const bool env = [] {
        fs::path reg = fs::path(QOR_TEST_TMP) / "kelt-empty-registry.ini";
        fs::create_directories(reg.parent_path());
        fs::remove(reg);
        setenv("QOR_REGISTRY", reg.c_str(), 1);
        setenv("TZ", "UTC", 1);
        return true;
    }();
    (void)env;
    std::string cmd = std::string(QOR_BIN_DIR) + "/kelt " + args + " 2>&1 </dev/null";
    KeltRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text))
        if (l == line) return true;
    return false;
}

// CR before every LF that does not follow a CR.
std::vector<uint8_t> ConvertLineEnds(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    uint8_t prev = 0;
    for (uint8_t b : in) {
        if (b == '\n' && prev != '\r') out.push_back('\r');
        out.push_back(b);
        prev = b;
    }
    return out;
}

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
        if (archive == "vol.a01" || archive == "vol.a02") continue;  // reached through vol.arj
        fs::path dest = root / archive;
        const bool volumes = archive == "vol.arj";
        KeltRun r = Kelt("x " + (ArjFixtures() / archive).string() + " " + dest.string() + "/ -y" +
                     (volumes ? " -v" : ""));
        auto stop = kStops.find(archive);
        if (stop != kStops.end()) {
            EXPECT_EQ(r.exitCode, 1) << archive << "\n" << r.out;
            EXPECT_NE(r.out.find(stop->second), std::string::npos) << archive << "\n" << r.out;
        } else {
            EXPECT_EQ(r.exitCode, 0) << archive << "\n" << r.out;
        }
        for (const ManifestRow& m : members) {
            if (m.hdr == 0) continue;
            fs::path out = dest / OutputName(m.readerName);
            if (m.expect == "ok" && !(volumes && m.readerName == "middle.dat")) {
                ASSERT_TRUE(fs::exists(out)) << archive << ": " << m.readerName << "\n" << r.out;
                std::vector<uint8_t> got = ReadBytes(out);
                if (!m.expected.empty()) {
                    std::vector<uint8_t> want = ReadBytes(ArjFixtures() / m.expected);
                    if (m.type == 1) want = ConvertLineEnds(want);
                    EXPECT_TRUE(got == want) << archive << ": " << m.readerName;
                } else {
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
    ASSERT_EQ(middle.size(), 160000u);
    const std::pair<size_t, uint32_t> pieces[] = {{0, 0xeae709b8}, {52465, 0x6bbecd40}, {120087, 0x4c771610}};
    const size_t ends[] = {52465, 120087, 160000};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Crc32(middle.data() + pieces[i].first, ends[i] - pieces[i].first), pieces[i].second) << i;
    EXPECT_GT(checked, 40);
}

TEST(KeltFixtures, TestReportsDamagedArchives) {
    KELT_REQUIRE_ARJ_FIXTURES();
    struct Case {
        const char* archive;
        int exitCode;
        std::string line;
    };
    const std::string pad(25 - 8, ' ');
    const Case cases[] = {
        {"bad_data_crc.arj", 0, "Testing    beta.bin" + pad + "  CRC error!"},
        {"bad_data_crc.arj", 0, "Found     1 error(s)!"},
        {"bad_header_crc.arj", 1, "Header CRC error. (on read_header)"},
        {"truncated.arj", 1, "Unknown EOF. (on fillbuf : 2)"},
        {"no_end.arj", 1, "Can't read file. (on fget_word : 2)"},
        {"sfx50000.arj", 1, "Invalid a ARJ archive. (on execute_cmd)"},
        {"garbled.arj", 0, "File is password encrypted, error 1, Skipped secret.txt               "},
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
    EXPECT_EQ(counted.exitCode, 1);
    EXPECT_NE(counted.out.find("kelt: result 1 "), std::string::npos) << counted.out;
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
    ASSERT_GE(got.size(), want.size() + 1);
    EXPECT_EQ(got[0], "Processing archive: " + [] {
        std::string s = (ArjFixtures() / "m1.arj").string();
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }());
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
    EXPECT_EQ(std::vector<std::string>(gotLong.begin() + 2, gotLong.begin() + 6), wantLong);
    EXPECT_TRUE(HasLine(lv.out, "    10 files      24000      10201 0.425 30-03-04 21:19:28")) << lv.out;

    // V: the whole stored name on its own line; host_dos members show A--W.
    KeltRun v = Kelt("v " + (ArjFixtures() / "host_dos.arj").string());
    EXPECT_TRUE(HasLine(v.out, "                    3000      1290  43.0% 30-03-04 21:19:28 A--W -ar1- F570B254"))
        << v.out;
    EXPECT_TRUE(HasLine(v.out, "readme.txt")) << v.out;
}

// Sets the host byte (and a plain archive attribute) in every header of an
// archive made by arj, with the header CRCs made right again.
void MakeDosHost(std::vector<uint8_t>& a) {
    size_t pos = 0;
    bool main = true;
    while (pos + 4 <= a.size() && GetLe16(&a[pos]) == kHeaderId) {
        uint16_t size = GetLe16(&a[pos + 2]);
        if (size == 0) break;
        uint8_t* h = &a[pos + 4];
        h[3] = 0;
        if (!main) PutLe16(&h[26], 0x20);
        PutLe32(&h[size], Crc32(h, size));
        size_t next = pos + 4 + size + 4;
        while (GetLe16(&a[next]) != 0) next += 2 + GetLe16(&a[next]) + 4;
        next += 2;
        if (!main) next += GetLe32(&h[12]);
        main = false;
        pos = next;
    }
}

TEST(KeltArjArchives, RandomMembersUnderEveryMethodAndBothHosts) {
    if (!HaveArj()) GTEST_SKIP() << "the arj archiver is not installed";
    fs::path root = TempDir("kelt-arj");
    fs::path src = root / "src";
    fs::create_directories(src / "sub");
    std::mt19937 rng(20261212);
    std::map<std::string, std::vector<uint8_t>> files;
    const size_t sizes[] = {0, 1, 17, 4095, 4096, 26623, 26625, 70001, 150000};
    int n = 0;
    for (size_t size : sizes) {
        std::vector<uint8_t> data(size);
        // Runs of a small alphabet with random bytes between: compressible
        // but not trivially.
        for (size_t i = 0; i < size; ++i) data[i] = (rng() % 4 == 0) ? uint8_t(rng()) : uint8_t('a' + rng() % 6);
        std::string name = (n % 2 ? "sub/" : "") + std::string("f") + std::to_string(n) + ".bin";
        ++n;
        WriteBytes(src / name, data);
        files[name] = data;
    }
    for (int method = 0; method <= 4; ++method) {
        const std::string arc = "m" + std::to_string(method) + ".arj";
        ASSERT_TRUE(RunArj(src, "a -r -y -m" + std::to_string(method) + " ../" + arc + " f0.bin f2.bin f4.bin f6.bin f8.bin sub"))
            << arc;
        std::vector<uint8_t> bytes = ReadBytes(root / arc);
        std::vector<uint8_t> dos = bytes;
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
                if (kind.empty()) std::replace(stored.begin(), stored.end(), '/', '-');
                EXPECT_TRUE(ReadBytes(dest / stored) == data) << kind << arc << ": " << stored << "\n" << r.out;
            }
        }
    }
}

}  // namespace
}  // namespace kelt
