// ReadDirectory and EntryName: finding the end record, ZIP64, the stored
// names and their code page, the recovery scan, the directory file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "qor/platform/exception.h"
#include "testutil/requirement.h"
#include "testutil/zip_builder.h"
#include "zip/dos_date.h"
#include "zip/zip_engine.h"
#include "zip/zip_exceptions.h"
#include "zip_test_scratch.h"

namespace qor::zip::test {
namespace {

using testutil::ZipBuilder;
using testutil::ZipTestEntry;

class DirectoryTest : public ScratchTest {
protected:
    TZipEngine& Open(const std::string& bytes, const std::string& name = "a.zip") {
        WriteFile(dir_ + "/" + name, bytes);
        engine_.SetZipName(dir_ + "/" + name);
        engine_.ReadDirectory();
        return engine_;
    }
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (int i = 0; i < engine_.Count(); ++i) paths.push_back(engine_.Entry(i).Path());
        return paths;
    }
    TZipEngine engine_;
};

TEST_F(DirectoryTest, EmptyFileHasNoEntryZero) {
    Open("");
    EXPECT_EQ(engine_.Count(), 0);
    ExpectRaises<platform::EListError>([&] { engine_.EntryName(0); }, "Index 0 is out of range");
    EXPECT_THROW(engine_.EntryName(-1), platform::EListError);
}

// Without an end record the mode decides: the default reads no entries.
TEST_F(DirectoryTest, NoEndRecordFollowsIncompleteZipMode) {
    const std::string text(100, 'x');
    Open(text);
    EXPECT_EQ(engine_.Count(), 0);
    engine_.IncompleteZipMode = TIncompleteZipMode::izAssumeNotAZip;
    WriteFile(dir_ + "/b.zip", text);
    engine_.SetZipName(dir_ + "/b.zip");
    ExpectRaises<ENotAZipFile>([&] { engine_.ReadDirectory(); }, "Файл не является архивом!");
    engine_.IncompleteZipMode = TIncompleteZipMode::izAssumeBad;
    engine_.SetZipName(dir_ + "/a.zip");
    EXPECT_THROW(engine_.ReadDirectory(), EBadZipFile);
    // A bad archive whose local headers are intact is rebuilt from them.
    std::string bytes = ZipBuilder().Add("one.txt", "1").Add("two.txt", "22").Bytes();
    bytes.resize(bytes.size() - 22);
    Open(bytes, "c.zip");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"one.txt", "two.txt"}));
}

TEST_F(DirectoryTest, JunkAfterTheEndRecord) {
    const std::string archive = ZipBuilder().Add("a.txt", "A").Bytes();
    Open(archive + std::string(1000, 'j'));
    EXPECT_EQ(Paths(), std::vector<std::string>{"a.txt"});
    // Beyond the last 65,557 bytes the record is not looked for.
    Open(archive + std::string(65557 - 21, 'j'), "far.zip");
    EXPECT_EQ(engine_.Count(), 0);
    Open(archive + std::string(65557 - 22, 'j'), "near.zip");
    EXPECT_EQ(engine_.Count(), 1);
}

// The last signature from the end wins (a stored archive inside one).
TEST_F(DirectoryTest, LastEndRecordWins) {
    const std::string inner = ZipBuilder().Add("inner.txt", "i").Bytes();
    Open(ZipBuilder().Add("outer.zip", inner).Bytes());
    EXPECT_EQ(Paths(), std::vector<std::string>{"outer.zip"});
}

TEST_F(DirectoryTest, Zip64RecordsAndExtraField) {
    ZipTestEntry e;
    e.name = "big/data.bin";
    e.data = "0123456789";
    e.zip64 = true;
    Open(ZipBuilder().Add("first.txt", "f").Add(e).Zip64End().Bytes());
    ASSERT_EQ(engine_.Count(), 2);
    EXPECT_TRUE(engine_.EndCentral().zip64);
    EXPECT_EQ(engine_.EndCentral().entriesTotal, 2u);
    const TZipHeaderInfo& big = engine_.Entry(1);
    EXPECT_EQ(big.directory, "big\\");
    EXPECT_EQ(big.fileName, "data.bin");
    EXPECT_EQ(big.uncompressedSize, 10u);
    EXPECT_EQ(big.compressedSize, 10u);
    EXPECT_EQ(big.localHeaderOffset, 31u + 9);  // after the first entry
}

// Disk numbers that cannot be right make the record count as not found.
TEST_F(DirectoryTest, ImpossibleDiskNumbers) {
    for (const auto& [thisDisk, cdDisk] : std::vector<std::pair<int, int>>{{1000, 0}, {1, 2}, {5, 1000}}) {
        std::string bytes = ZipBuilder().Add("a.txt", "A").Bytes();
        const size_t end = bytes.size() - 22;
        bytes[end + 4] = static_cast<char>(thisDisk & 0xFF);
        bytes[end + 5] = static_cast<char>(thisDisk >> 8);
        bytes[end + 6] = static_cast<char>(cdDisk & 0xFF);
        bytes[end + 7] = static_cast<char>(cdDisk >> 8);
        Open(bytes, "d" + std::to_string(thisDisk) + ".zip");
        EXPECT_EQ(engine_.Count(), 0) << thisDisk << " " << cdDisk;
    }
}

TEST_F(DirectoryTest, OemNamesOnlyFromMsDosHosts) {
    setenv("QOR_OEMCP", "866", 1);
    const std::string oem = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";  // "Привет.txt" in code page 866
    ZipTestEntry dos, unix;
    dos.name = unix.name = oem;
    dos.versionMadeBy = 0x0014;
    unix.versionMadeBy = 0x0314;
    ZipTestEntry dosFolder = dos;
    dosFolder.name = "dir/" + oem;
    // An MS-DOS host that flags its names as UTF-8 (bit 11) stored them so.
    ZipTestEntry dosUtf8 = dos;
    dosUtf8.name = "тест.txt", dosUtf8.flags = 0x0800;
    Open(ZipBuilder().Add(dos).Add(unix).Add(dosFolder).Add(dosUtf8).Bytes());
    ASSERT_EQ(engine_.Count(), 4);
    EXPECT_EQ(engine_.EntryName(0), "Привет.txt");
    EXPECT_EQ(engine_.EntryName(1), oem);
    EXPECT_EQ(engine_.Entry(2).Path(), "dir\\Привет.txt");
    EXPECT_EQ(engine_.EntryName(3), "тест.txt");
    // oemNever keeps the stored bytes.
    engine_.OEMConvert = OemConvert::oemNever;
    engine_.SetZipName(dir_ + "/other.zip");
    WriteFile(dir_ + "/other.zip", ZipBuilder().Add(dos).Bytes());
    engine_.ReadDirectory();
    EXPECT_EQ(engine_.EntryName(0), oem);
    unsetenv("QOR_OEMCP");
}

// A broken central header starts the scan of local headers.
TEST_F(DirectoryTest, BrokenCentralDirectoryIsRecovered) {
    std::string bytes = ZipBuilder().Add("docs/readme.txt", "R").Add("b.txt", "B").Bytes();
    const size_t central = bytes.find("PK\x01\x02");
    bytes[central + 2] = 'X';
    Open(bytes);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"docs\\readme.txt", "b.txt"}));
    // Nothing to recover: the directory is cleared and the error raised.
    std::string junk(200, 'z');
    junk += bytes.substr(bytes.size() - 22);
    WriteFile(dir_ + "/junk.zip", junk);
    engine_.SetZipName(dir_ + "/junk.zip");
    ExpectRaises<EBadZipFile>([&] { engine_.ReadDirectory(); }, "Файл не является архивом!");
    EXPECT_EQ(engine_.Count(), 0);
}

// A local header whose ZIP64 size would carry the scan back onto itself
// ends the scan instead of looping.
TEST_F(DirectoryTest, RecoveryScanDoesNotLoopOnWrappedSizes) {
    ZipTestEntry loop;
    loop.name = "n", loop.data = "x", loop.zip64 = true;
    loop.compressedSizeDelta = -(30 + 1 + 20) - 1;  // size + header + name + extra == 2^64
    std::string bytes = ZipBuilder().Add(loop).Bytes();
    bytes[bytes.find("PK\x01\x02") + 2] = 'X';
    Open(bytes);
    EXPECT_EQ(Paths(), std::vector<std::string>{"n"});
}

// A self-extracting archive (".exe") is scanned from offset 14,000: a local
// header signature inside its program part is not taken for an entry, as it
// is (and ends the scan) in any other archive.
TEST_F(DirectoryTest, RecoveryScanOfAnExeSkipsItsProgram) {
    std::string program(20000, 'p');
    program.replace(100, 6, std::string("PK\x03\x04\x14\x00", 6));
    // The directory's offsets do not count the program: it is recovered.
    const std::string bytes = program + ZipBuilder().Add("inside.txt", "i").Bytes();
    Open(bytes, "sfx.exe");
    EXPECT_EQ(Paths(), std::vector<std::string>{"inside.txt"});
    WriteFile(dir_ + "/sfx.zip", bytes);
    engine_.SetZipName(dir_ + "/sfx.zip");
    EXPECT_THROW(engine_.ReadDirectory(), EBadZipFile);
}

// Without an end record, the ".zfc" file beside the archive holds the
// directory; the data still comes from the archive.
TEST_F(DirectoryTest, DirectoryFileBesideTheArchive) {
    const std::string bytes = ZipBuilder().Add("x.txt", "X").Add("y.txt", "Y").Bytes();
    const size_t central = bytes.find("PK\x01\x02");
    WriteFile(dir_ + "/set.zfc", bytes.substr(central));
    Open(bytes.substr(0, central), "set.zip");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"x.txt", "y.txt"}));
}

TEST_F(DirectoryTest, NameChangeDropsTheDirectory) {
    Open(ZipBuilder().Add("a.txt", "A").Bytes());
    engine_.SetZipName(dir_ + "/A.ZIP");  // the same name: nothing happens
    EXPECT_EQ(engine_.Count(), 1);
    engine_.SetZipName(dir_ + "/other.zip");
    EXPECT_EQ(engine_.Count(), 0);
}

TEST_F(DirectoryTest, SortModesOrderEntryName) {
    ZipTestEntry a, b, c;
    a.name = "z/b.txt", a.data = "12345", a.dosDate = 0x5A21;
    b.name = "a.txt", b.data = "1", b.dosDate = 0x5A41;
    c.name = "m/c.txt", c.data = "123", c.dosDate = 0x5A01;
    Open(ZipBuilder().Add(a).Add(b).Add(c).Bytes());
    const std::vector<std::pair<TSortMode, std::vector<std::string>>> cases = {
        {TSortMode::ByNone, {"b.txt", "a.txt", "c.txt"}},
        {TSortMode::ByName, {"a.txt", "c.txt", "b.txt"}},
        {TSortMode::ByFileName, {"a.txt", "b.txt", "c.txt"}},
        {TSortMode::ByDate, {"c.txt", "b.txt", "a.txt"}},
        {TSortMode::ByUnCompressedSize, {"a.txt", "c.txt", "b.txt"}},
    };
    for (const auto& [mode, names] : cases) {
        engine_.SortMode = mode;
        std::vector<std::string> got;
        for (int i = 0; i < engine_.Count(); ++i) got.push_back(engine_.EntryName(i));
        EXPECT_EQ(got, names) << static_cast<int>(mode);
    }
}

TEST(DosDate, FieldsAreClamped) {
    auto pack = [](unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s2) {
        return ((y - 1980) << 25) | (mo << 21) | (d << 16) | (h << 11) | (mi << 5) | s2;
    };
    struct Case { uint32_t in, out; };
    const Case cases[] = {
        {pack(2107, 6, 15, 10, 20, 5), pack(2099, 6, 15, 10, 20, 5)},
        {pack(2020, 0, 0, 10, 20, 5), pack(2020, 1, 1, 10, 20, 5)},
        {pack(2020, 15, 3, 31, 63, 31), pack(2020, 12, 3, 23, 59, 29)},
        {pack(1999, 12, 31, 23, 59, 29), pack(1999, 12, 31, 23, 59, 29)},
    };
    for (const auto& c : cases) EXPECT_EQ(SanitizeDosDateTime(c.in), c.out) << std::hex << c.in;
}

// Archives written by zip, and the wild archives of the shared fixtures:
// every listed member is found with its size.
TEST_F(DirectoryTest, ArchivesFromArchivers) {
    const std::string src = dir_ + "/src";
    std::filesystem::create_directories(src + "/sub");
    WriteFile(src + "/one.txt", "1");
    WriteFile(src + "/sub/two.txt", "22");
    const std::string command = "cd '" + src + "' && zip -q -r ../made.zip one.txt sub";
    QOR_REQUIRE(std::system("command -v zip >/dev/null 2>&1") == 0, "zip is not installed");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    engine_.SetZipName(dir_ + "/made.zip");
    engine_.ReadDirectory();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"one.txt", "sub\\", "sub\\two.txt"}));
    EXPECT_EQ(engine_.EntryName(1), "");
}

TEST_F(DirectoryTest, WildArchives) {
    const std::string root = std::string(QOR_FIXTURES_DIR) + "/wild";
    std::ifstream manifest(root + "/MANIFEST.tsv");
    if (!manifest) GTEST_SKIP() << "no shared fixtures at " << root;
    int checked = 0;
    for (std::string line; std::getline(manifest, line);) {
        if (line.rfind("zip/", 0) != 0) continue;
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        ASSERT_GE(fields.size(), 7u);
        // "NAME (N bytes, ...) | NAME (dir) | ..." or "(no members)".
        std::vector<uint64_t> sizes;
        size_t members = 0;
        if (fields[6] != "(no members)") {
            std::stringstream list(fields[6]);
            for (std::string m; std::getline(list, m, '|');) {
                ++members;
                const size_t open = m.rfind(" (");
                const std::string inside = m.substr(open + 2);
                sizes.push_back(inside.rfind("dir", 0) == 0 ? 0 : std::stoull(inside));
            }
        }
        TZipEngine engine;
        engine.SetZipName(root + "/" + fields[0]);
        engine.ReadDirectory();
        ASSERT_EQ(static_cast<size_t>(engine.Count()), members) << fields[0];
        for (int i = 0; i < engine.Count(); ++i)
            EXPECT_EQ(engine.Entry(i).uncompressedSize, sizes[i]) << fields[0] << " #" << i;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace qor::zip::test
