// tar32.DLL and MORL32.DLL of the build through the unpacker's tar32 and
// morl32 bindings: archives made at test time by tar, gzip, bzip2,
// compress, cpio and dpkg-deb, and the LZH, RPM and other archives of the
// shared fixtures. Tarballs begin with their folder, so the first file is
// what must land, under its name without folders.
#include <cstdint>
#include <fstream>
#include <iterator>

#include "bindings/common_archivers.h"
#include "common_archiver/archiver_library.h"
#include "common_archiver/command_line.h"
#include "standin_fixture.h"

namespace qor::outside::test {
namespace {

using testutil::ReadFile;
using testutil::WriteFile;

class CommonArchiver : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        for (const char* file : {"tar32.DLL", "MORL32.DLL"})
            if (!fs::exists(fs::path(QOR_BIN_DIR) / "somelibs" / file))
                GTEST_SKIP() << file << " is not built in " << QOR_BIN_DIR;
        fs::create_directories(dir_ + "/src/project-1.0/src");
        WriteFile(dir_ + "/src/project-1.0/README", "first file\n");
        WriteFile(dir_ + "/src/project-1.0/src/main.c", "int main() { return 0; }\n");
        WriteFile(dir_ + "/src/notes.txt", "plain notes\n");
        // A member that does not compress: a cut archive loses its data.
        std::string noise(256 * 1024, '\0');
        uint32_t x = 12345;
        for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
        WriteFile(dir_ + "/src/noise.bin", noise);
    }
    std::string Unpack(const bindings::ArchiverProfile& profile, const std::string& archive) {
        bindings::ArchiverBinding binding(Built(profile));
        binding.Bind();
        EXPECT_TRUE(binding.loaded());
        return binding.ExtractFirst(0, archive, dest_ + "\\");
    }
};

TEST_F(CommonArchiver, FirstFileOfArchivesMadeNowLandsWithoutFolders) {
    const std::string tarTree = "tar --sort=name --format=gnu -C src -cf - project-1.0";
    struct Case {
        const char* tool;
        const char* archive;
        std::string make;
        const char* name;
        const char* content;
    } cases[] = {
        {"tar", "a.tar", tarTree + " > a.tar", "README", "first file\n"},
        {"gzip", "a.tgz", tarTree + " | gzip -c > a.tgz", "README", "first file\n"},
        {"compress", "a.taz", tarTree + " | compress -c > a.taz", "README", "first file\n"},
        {"bzip2", "a.tar.bz2", tarTree + " | bzip2 -c > a.tar.bz2", "README", "first file\n"},
        {"gzip", "notes.txt.gz", "gzip -c src/notes.txt > notes.txt.gz", "notes.txt", "plain notes\n"},
        {"bzip2", "notes.txt.bz2", "bzip2 -c src/notes.txt > notes.txt.bz2", "notes.txt", "plain notes\n"},
        {"compress", "notes.txt.Z", "compress -c src/notes.txt > notes.txt.Z", "notes.txt", "plain notes\n"},
        // One word on a line reads as a listing of file names in a text
        // format of descriptions: the compressed file is still the member.
        {"gzip", "word.txt.gz", "printf 'hello\\n' | gzip -c > word.txt.gz", "word.txt", "hello\n"},
        {"cpio", "a.cpio",
         "cd src && printf 'project-1.0\\nproject-1.0/README\\nproject-1.0/src\\n' | cpio -o -H newc > ../a.cpio",
         "README", "first file\n"},
        {"dpkg-deb", "a.deb",
         "mkdir -p pkg/DEBIAN pkg/usr/share/doc/a && printf 'Package: a\\nVersion: 1.0\\nArchitecture: all\\n"
         "Maintainer: Nobody <n@example.org>\\nDescription: test\\n' > pkg/DEBIAN/control && "
         "cp src/notes.txt pkg/usr/share/doc/a/ && dpkg-deb --root-owner-group -Zgzip --build pkg a.deb",
         "debian-binary", "2.0\n"},
    };
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        if (!HaveTool(c.tool)) {
            std::cout << "[ SKIPPED  ] " << c.archive << ": " << c.tool << " is not installed\n";
            continue;
        }
        ASSERT_TRUE(Shell(c.make));
        fs::remove_all(dest_);
        fs::create_directories(dest_);
        EXPECT_EQ(Unpack(bindings::Profile(bindings::CommonArchiver::tar32), dir_ + "/" + c.archive), c.name);
        EXPECT_EQ(ReadFile(dest_ + "/" + c.name), c.content);
        EXPECT_EQ(DestTree(), std::string(c.name) + " ");
        ++ran;
    }
    if (ran == 0) GTEST_SKIP() << "no archiver installed";
}

TEST_F(CommonArchiver, CutArchiveIsAFailureWithoutAPartialFile) {
    if (!HaveTool("gzip")) GTEST_SKIP() << "gzip is not installed";
    ASSERT_TRUE(Shell("tar -C src -czf whole.tgz noise.bin && head -c 150000 whole.tgz > cut.tgz"));
    EXPECT_EQ(Unpack(bindings::Profile(bindings::CommonArchiver::tar32), dir_ + "/whole.tgz"), "noise.bin");
    EXPECT_EQ(ReadFile(dest_ + "/noise.bin"), ReadFile(dir_ + "/src/noise.bin"));
    // An older file of the name is gone before the library runs, and the
    // cut member is no file in its place.
    EXPECT_EQ(Unpack(bindings::Profile(bindings::CommonArchiver::tar32), dir_ + "/cut.tgz"), "");
    EXPECT_EQ(DestTree(), "");
}

// A stream whose own checks fail is no member, even where its data decode
// to their end: deflate_damaged.tgz of tests/data/standins (see
// make_tgz.py there) differs from its tar only in notes.txt, and only the
// CRC-32 of gzip's trailer tells; a .tar.bz2 and a .tar.xz made now with
// one byte of their compressed data changed. Extracting and testing fail,
// and nothing is left in the destination.
TEST_F(CommonArchiver, DamagedStreamIsAFailureWithoutAFile) {
    struct Case {
        const char* tool;
        const char* archive;
        std::string make;  // empty: the committed archive
        const char* name;
    } cases[] = {
        {"", "deflate_damaged.tgz", "", "notes.txt"},
        {"bzip2", "damaged.tbz", "tar -C src -cjf damaged.tbz noise.bin", "noise.bin"},
        {"xz", "damaged.txz", "tar -C src -cJf damaged.txz noise.bin", "noise.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        std::string archive = (fs::path(QOR_TEST_DATA) / "standins" / c.archive).string();
        if (!c.make.empty()) {
            if (!HaveTool(c.tool)) {
                std::cout << "[ SKIPPED  ] " << c.archive << ": " << c.tool << " is not installed\n";
                continue;
            }
            // One byte well inside the compressed data of the member.
            ASSERT_TRUE(Shell(c.make + " && printf 'Q' | dd of=" + c.archive + " bs=1 seek=60000 conv=notrunc"));
            archive = dir_ + "/" + c.archive;
        }
        fs::remove_all(dest_);
        fs::create_directories(dest_);
        EXPECT_EQ(Unpack(bindings::Profile(bindings::CommonArchiver::tar32), archive), "");
        EXPECT_EQ(DestTree(), "");
        EXPECT_NE(RunArchiverCommand("-t \"" + archive + "\"", nullptr, 0), 0);
    }
}

// Expected first members of the shared fixtures: name as it lands, size.
struct WildCase {
    const char* file;
    const char* name;
    std::uintmax_t size;
};

TEST_F(CommonArchiver, WildArchivesGiveTheirFirstFile) {
    if (!fs::exists(WildFixtures() / "MANIFEST.tsv")) GTEST_SKIP() << "no fixtures in " << WildFixtures();
    const WildCase tarCases[] = {
        {"misc/bla.tar.Z", "test1.xml", 610},
        {"misc/bla.cpio", "test1.xml", 30},
        {"misc/test_read_format_cpio_svr4_gzip_rpm.rpm", "file1", 6},
        {"misc/t.deb", "debian-binary", 4},
    };
    const WildCase lzhCases[] = {
        {"lzh/lha213_lh5.lzh", "GPL-2", 18092},
        {"lzh/lha_unix114i_h1_lh6.lzh", "gpl-2", 18092},
        {"lzh/lha_unix114i_h1_lh7.lzh", "gpl-2", 18092},
    };
    const auto run = [&](const bindings::ArchiverProfile& profile, const WildCase& c) {
        SCOPED_TRACE(c.file);
        fs::remove_all(dest_);
        fs::create_directories(dest_);
        EXPECT_EQ(Unpack(profile, (WildFixtures() / c.file).string()), c.name);
        EXPECT_EQ(DestTree(), std::string(c.name) + " ");
        return ReadFile(dest_ + "/" + c.name);
    };
    for (const auto& c : tarCases) EXPECT_EQ(run(bindings::Profile(bindings::CommonArchiver::tar32), c).size(), c.size);
    // One text through four LZH methods: the same bytes each time.
    const std::string first = run(bindings::Profile(bindings::CommonArchiver::morl32), lzhCases[0]);
    EXPECT_EQ(first.size(), lzhCases[0].size);
    for (const auto& c : lzhCases) EXPECT_TRUE(run(bindings::Profile(bindings::CommonArchiver::morl32), c) == first) << c.file;
    // -lh1- has no decoder in libarchive: a failure that leaves nothing.
    fs::remove_all(dest_);
    fs::create_directories(dest_);
    EXPECT_EQ(Unpack(bindings::Profile(bindings::CommonArchiver::morl32), (WildFixtures() / "lzh/lharc113_lh1.lzh").string()), "");
    EXPECT_EQ(DestTree(), "");
}

TEST(ArchiverCommandLine, BothFormsAndQuotedWordsAreNeverSwitches) {
    struct Case {
        const char* line;
        bool parsed;
        Layout layout;
        const char* archive;
        const char* destination;
        std::vector<std::string> patterns;
    } cases[] = {
        {R"(e /mn "/home/a b.lzh" "/tmp/out\" "README")", true, Layout::Flat, "/home/a b.lzh", "/tmp/out\\",
         {"README"}},
        {R"(-x --display-dialog=0 --use-directory=0 "/a.tgz" "/o\" "p/x")", true, Layout::Flat, "/a.tgz", "/o\\",
         {"p/x"}},
        {R"(-x "-a.tar" "/o/")", true, Layout::WithFolders, "-a.tar", "/o/", {"*.*"}},
        {R"(x "a.lzh")", true, Layout::WithFolders, "a.lzh", "", {"*.*"}},
        // An empty member word selects nothing rather than everything.
        {R"(e "a.lzh" "d\" "")", true, Layout::Flat, "a.lzh", "d\\", {""}},
        {R"(--use-directory=0 "a.tar" "d\")", false, Layout::Flat, "", "", {}},
        {R"(e /mn)", false, Layout::Flat, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto command = ParseArchiverCommand(c.line);
        ASSERT_EQ(command.has_value(), c.parsed);
        if (!command) continue;
        EXPECT_EQ(command->layout, c.layout);
        EXPECT_EQ(command->archive, c.archive);
        EXPECT_EQ(command->destination, c.destination);
        EXPECT_EQ(command->patterns, c.patterns);
    }
}

}  // namespace
}  // namespace qor::outside::test
