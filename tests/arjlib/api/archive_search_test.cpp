// Archive handles through the public interface: search phases and their
// errors, totals before and after a search, patterns, the one-archive rule,
// handle checks, string getters with short buffers, method texts and the
// OS type of a newer WIN95 host.
#include <gtest/gtest.h>

#include "arjlib/api/testutil/kelt_host.h"

namespace {

namespace fs = std::filesystem;

class ArchiveSearch : public kelt_host::LoadedLibraryTest {
protected:
    void TearDown() override {
        if (harc_) lib_->KeltCloseArchive(harc_);
    }
    HARC Open(const std::string& archive, DWORD mode = 0) {
        path_ = (kelt_host::ArjFixtures() / archive).string();
        harc_ = lib_->KeltOpenArchive(0, path_.c_str(), mode);
        return harc_;
    }
    int LastError() { return lib_->KeltGetLastError(nullptr); }
    // Names returned by a whole search with `patterns`.
    std::vector<std::string> Names(const char* patterns) {
        std::vector<std::string> names;
        KeltMemberRecord rec;
        for (int rc = lib_->KeltFindFirst(harc_, patterns, &rec); rc == 0; rc = lib_->KeltFindNext(harc_, &rec))
            names.push_back(rec.szFileName);
        return names;
    }

    HARC harc_ = nullptr;
    std::string path_;
};

TEST_F(ArchiveSearch, PhasesGateTheGetters) {
    auto& k = *lib_;
    ASSERT_NE(Open("m1.arj"), nullptr);
    // Opened, not searched: totals getters and member getters refuse, the
    // 64-bit totals and the archive's own facts answer.
    EXPECT_EQ(k.KeltGetArcOriginalSize(harc_), -1);
    EXPECT_EQ(LastError(), KELT_ERROR_NOT_SEARCH_MODE);
    DWORD sys = 0;
    EXPECT_EQ(k.KeltGetLastError(&sys), KELT_ERROR_NOT_SEARCH_MODE);
    EXPECT_EQ(sys, 87u);
    ULONGLONG total = 99;
    EXPECT_EQ(k.KeltGetArcOriginalSizeEx(harc_, &total), 1);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(k.KeltGetArcRatio(harc_), 0xFFFF);
    EXPECT_EQ(k.KeltGetArcReadSize(harc_), -1);
    char name[64];
    EXPECT_EQ(k.KeltGetFileName(harc_, name, sizeof name), KELT_ERROR_NOT_SEARCH_MODE);
    EXPECT_EQ(k.KeltGetCRC(harc_), -1);
    EXPECT_EQ(k.KeltGetDate(harc_), 0xFFFF);
    EXPECT_EQ(k.KeltFindNext(harc_, nullptr), KELT_ERROR_NOT_SEARCH_MODE);
    EXPECT_EQ(k.KeltGetArcFileSize(harc_), int(fs::file_size(path_)));

    // A member is current.
    KeltMemberRecord rec;
    ASSERT_EQ(k.KeltFindFirst(harc_, nullptr, &rec), 0);
    EXPECT_STREQ(rec.szFileName, "text.txt");
    EXPECT_EQ(k.KeltGetOriginalSize(harc_), 40000);
    EXPECT_EQ(k.KeltGetArcOriginalSize(harc_), 40000);
    EXPECT_EQ(k.KeltGetArcCompressedSize(harc_), 14168);
    EXPECT_EQ(k.KeltGetArcRatio(harc_), 354);
    // The read position is just after the member's header (52 + 4 + 56 + 4 + 2).
    EXPECT_EQ(k.KeltGetArcReadSize(harc_), 52 + 4 + 56 + 4 + 2);

    // Walk to the end: totals over every member, then the search has ended.
    int count = 1;
    while (k.KeltFindNext(harc_, &rec) == 0) ++count;
    EXPECT_EQ(count, 5);
    // After the end the record still holds the last member.
    EXPECT_STREQ(rec.szFileName, "empty.txt");
    EXPECT_EQ(k.KeltGetArcOriginalSize(harc_), 40000 + 50000 + 16384 + 230000);
    EXPECT_EQ(k.KeltGetArcCompressedSize(harc_), 14168 + 4490 + 16384 + 92586);
    EXPECT_EQ(k.KeltGetArcOriginalSizeEx(harc_, &total), 1);
    EXPECT_EQ(total, 40000u + 50000 + 16384 + 230000);
    EXPECT_EQ(k.KeltFindNext(harc_, &rec), KELT_ERROR_NOT_SEARCH_MODE);
    EXPECT_EQ(k.KeltGetFileName(harc_, name, sizeof name), KELT_ERROR_NOT_SEARCH_MODE);
    EXPECT_EQ(LastError(), KELT_ERROR_NOT_SEARCH_MODE);
    EXPECT_EQ(k.KeltGetOriginalSize(harc_), -1);
}

TEST_F(ArchiveSearch, PatternsSelectMembers) {
    struct Row {
        const char* patterns;
        std::vector<std::string> names;
    };
    const std::vector<Row> rows = {
        {nullptr, {"text.txt", "tables.bin", "noise.bin", "big.dat", "empty.txt"}},
        {"", {"text.txt", "tables.bin", "noise.bin", "big.dat", "empty.txt"}},
        {"*.*", {"text.txt", "tables.bin", "noise.bin", "big.dat", "empty.txt"}},
        {"*.bin", {"tables.bin", "noise.bin"}},
        {"big.dat text.txt", {"text.txt", "big.dat"}},
        {"\"big.dat\"", {"big.dat"}},
        {"TEXT.TXT", {}},  // names are compared case-sensitively
        {"nothing", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.patterns ? r.patterns : "<null>");
        ASSERT_NE(Open("m1.arj"), nullptr);
        EXPECT_EQ(Names(r.patterns), r.names);
        EXPECT_EQ(lib_->KeltCloseArchive(harc_), 0);
        harc_ = nullptr;
    }
}

// The open mode's bit 0x100 turns recursion off and matches whole paths
// ("-r- -p+"): a pattern without a folder part then no longer selects a
// member stored below a folder.
TEST_F(ArchiveSearch, ModeDecidesHowPatternsMeetPaths) {
    const std::string inFolder = "\x84\xae\xaa\xe3\xac\xa5\xad\xe2\xeb/\x8f\xa8\xe1\xec\xac\xae.txt";
    struct Row {
        DWORD mode;
        const char* patterns;
        size_t count;
        bool folderMember;
    };
    for (const Row& r : {Row{0, "*.txt", 3, true}, Row{0x100, "*.txt", 2, false},
                         Row{0x100, "*.txt */*.txt", 3, true}, Row{0, "*.bin", 1, false}}) {
        SCOPED_TRACE(std::to_string(r.mode) + " " + r.patterns);
        ASSERT_NE(Open("host_dos.arj", r.mode), nullptr);
        const std::vector<std::string> names = Names(r.patterns);
        EXPECT_EQ(names.size(), r.count);
        EXPECT_EQ(std::find(names.begin(), names.end(), inFolder) != names.end(), r.folderMember);
        EXPECT_EQ(lib_->KeltCloseArchive(harc_), 0);
        harc_ = nullptr;
    }
}

// KeltOpenArchive2 applies its option string after the mode's switches,
// for the open and for every search.
TEST_F(ArchiveSearch, OptionStringOfTheSecondOpen) {
    auto& k = *lib_;
    const std::string path = (kelt_host::ArjFixtures() / "host_dos.arj").string();
    struct Row {
        const char* options;
        size_t count;
    };
    for (const Row& r : {Row{"", 3}, Row{nullptr, 3}, Row{"-p", 2}, Row{"-p -r", 2}, Row{"-p-", 3}}) {
        SCOPED_TRACE(r.options ? r.options : "<null>");
        harc_ = k.KeltOpenArchive2(0, path.c_str(), 0, r.options);
        ASSERT_NE(harc_, nullptr);
        EXPECT_EQ(Names("*.txt").size(), r.count);
        EXPECT_EQ(k.KeltCloseArchive(harc_), 0);
        harc_ = nullptr;
    }
}

TEST_F(ArchiveSearch, OneArchiveAtATime) {
    auto& k = *lib_;
    ASSERT_NE(Open("m1.arj"), nullptr);
    EXPECT_EQ(k.KeltGetRunning(), 1);
    const std::string other = (kelt_host::ArjFixtures() / "m2.arj").string();
    EXPECT_EQ(k.KeltOpenArchive(0, other.c_str(), 0), nullptr);
    EXPECT_EQ(LastError(), KELT_ERROR_ALREADY_RUNNING);
    char out[256];
    const std::string list = "l " + other;
    EXPECT_EQ(k.Kelt(0, list.c_str(), out, sizeof out), KELT_ERROR_ALREADY_RUNNING);
    EXPECT_EQ(k.KeltCheckArchive(other.c_str(), 1), 0);
    EXPECT_EQ(k.KeltCloseArchive(harc_), 0);
    HARC closed = harc_;
    harc_ = nullptr;
    EXPECT_EQ(k.KeltGetRunning(), 0);
    EXPECT_EQ(k.Kelt(0, list.c_str(), out, sizeof out), 0);
    // The closed handle is no longer an archive.
    EXPECT_EQ(k.KeltGetArcFileSize(closed), -1);
    EXPECT_EQ(LastError(), KELT_ERROR_HARC_ISNOT_OPENED);
    EXPECT_EQ(k.KeltFindFirst(closed, "*.*", nullptr), KELT_ERROR_HARC_ISNOT_OPENED);
    EXPECT_EQ(k.KeltCloseArchive(closed), KELT_ERROR_HARC_ISNOT_OPENED);
    EXPECT_EQ(k.KeltCloseArchive(nullptr), KELT_ERROR_HARC_ISNOT_OPENED);
    EXPECT_EQ(k.KeltGetArcOSType(nullptr), -1);
}

TEST_F(ArchiveSearch, OpenFailures) {
    auto& k = *lib_;
    const fs::path dir = kelt_host::TempDir("open");
    const std::string missing = (dir / "missing.arj").string();
    EXPECT_EQ(k.KeltOpenArchive(0, missing.c_str(), 0), nullptr);
    EXPECT_EQ(LastError(), KELT_ERROR_ARC_FILE_OPEN);
    const fs::path text = dir / "not.arj";
    kelt_host::WriteBytes(text, std::vector<uint8_t>(3000, 'x'));
    EXPECT_EQ(k.KeltOpenArchive(0, text.c_str(), 0), nullptr);
    EXPECT_EQ(LastError(), KELT_ERROR_FILE_STYLE);
    EXPECT_EQ(k.KeltGetRunning(), 0);
    // A quoted name is taken without its quotes.
    const std::string quoted = "\"" + (kelt_host::ArjFixtures() / "m0.arj").string() + "\"";
    harc_ = k.KeltOpenArchive(0, quoted.c_str(), 0);
    ASSERT_NE(harc_, nullptr);
    char path[600];
    ASSERT_EQ(k.KeltGetArcFileName(harc_, path, sizeof path), 0);
    EXPECT_EQ(std::string(path), (kelt_host::ArjFixtures() / "m0.arj").string());
}

TEST_F(ArchiveSearch, ShortBuffersAndMethodTexts) {
    auto& k = *lib_;
    ASSERT_NE(Open("text.arj"), nullptr);
    char small[5];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(k.KeltGetArcFileName(harc_, small, 5), 0);
    EXPECT_EQ(std::string(small), path_.substr(0, 4));
    // Size 0 writes nothing; a null buffer copies nothing.
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(k.KeltGetArcFileName(harc_, small, 0), 0);
    EXPECT_EQ(small[0], '#');
    EXPECT_EQ(k.KeltGetArcFileName(harc_, nullptr, 100), 0);
    char16_t wsmall[5];
    EXPECT_EQ(k.KeltGetArcFileNameW(harc_, wsmall, 5), 0);
    EXPECT_EQ(kelt_host::Wide(wsmall, 5), std::u16string(path_.begin(), path_.begin() + 4));

    KeltMemberRecord rec;
    ASSERT_EQ(k.KeltFindFirst(harc_, "*.*", &rec), 0);  // crlf.txt: text, method 1, flag 0x10, no path
    char method[8];
    std::memset(method, '#', sizeof method);
    EXPECT_EQ(k.KeltGetMethod(harc_, method, sizeof method), 0);
    EXPECT_STREQ(method, "1");
    EXPECT_EQ(method[2], '#');  // two bytes written, no more
    char16_t wmethod[8];
    EXPECT_EQ(k.KeltGetMethodW(harc_, wmethod, 8), 0);
    EXPECT_EQ(kelt_host::Wide(wmethod, 8), u" T 1   ");  // no path before the name, flag 0x10 or not
    EXPECT_EQ(std::string(rec.szMode), " T 1   ");
    // A UNIX mode with owner write: writable, and archive as a new file is.
    EXPECT_EQ(std::string(rec.szAttribute), "A--W");
    char name[4];
    EXPECT_EQ(k.KeltGetFileName(harc_, name, sizeof name), 0);
    EXPECT_STREQ(name, "crl");
}

TEST_F(ArchiveSearch, GarbledAndFolderMembersInModeText) {
    auto& k = *lib_;
    ASSERT_NE(Open("garbled.arj"), nullptr);
    KeltMemberRecord rec;
    ASSERT_EQ(k.KeltFindFirst(harc_, "*.*", &rec), 0);
    EXPECT_EQ(std::string(rec.szMode), " B 1G  ");
    EXPECT_EQ(k.KeltCloseArchive(harc_), 0);
    harc_ = nullptr;

    ASSERT_NE(Open("paths.arj"), nullptr);
    ASSERT_EQ(k.KeltFindFirst(harc_, "*.*", &rec), 0);
    EXPECT_EQ(std::string(rec.szMode), " B+1   ");  // stored with a folder part, without flag 0x10
    ASSERT_EQ(k.KeltFindNext(harc_, &rec), 0);
    EXPECT_EQ(std::string(rec.szMode), " D+0   ");  // a folder entry (src/lib/util)
}

TEST_F(ArchiveSearch, DamagedHeaderEndsTheSearch) {
    auto& k = *lib_;
    ASSERT_NE(Open("bad_header_crc.arj"), nullptr);
    KeltMemberRecord rec;
    ASSERT_EQ(k.KeltFindFirst(harc_, "*.*", &rec), 0);
    EXPECT_EQ(k.KeltFindNext(harc_, &rec), KELT_ERROR_HEADER_CRC);
    // The handle stays open; the search is over.
    EXPECT_EQ(k.KeltGetRunning(), 1);
    EXPECT_EQ(k.KeltFindNext(harc_, &rec), KELT_ERROR_NOT_SEARCH_MODE);
    EXPECT_EQ(k.KeltGetArcOriginalSize(harc_), 20000);
    EXPECT_EQ(k.KeltCloseArchive(harc_), 0);
    harc_ = nullptr;
    EXPECT_EQ(k.KeltGetRunning(), 0);
}

// Host 10 written by archiver version 8 or later is reported as 19, by an
// older version as 10; in the archive and in every member.
TEST_F(ArchiveSearch, Win95HostOfNewerArchiverIsOsType19) {
    auto& k = *lib_;
    const std::vector<uint8_t> original = kelt_host::ReadBytes(kelt_host::ArjFixtures() / "comments.arj");
    const auto headers = kelt_host::HeaderOffsets(original);
    ASSERT_EQ(headers.size(), 3u);
    const fs::path dir = kelt_host::TempDir("ostype");
    for (int version : {7, 8, 11}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> a = original;
        for (size_t h : headers) {
            kelt_host::PatchHeader(a, h, 3, 10);
            kelt_host::PatchHeader(a, h, 1, uint8_t(version));
        }
        const fs::path p = dir / ("v" + std::to_string(version) + ".arj");
        kelt_host::WriteBytes(p, a);
        harc_ = k.KeltOpenArchive(0, p.c_str(), 0);
        ASSERT_NE(harc_, nullptr);
        const int expected = version > 7 ? 19 : 10;
        EXPECT_EQ(k.KeltGetArcOSType(harc_), expected);
        KeltMemberRecord rec;
        ASSERT_EQ(k.KeltFindFirst(harc_, "*.*", &rec), 0);
        EXPECT_EQ(rec.uOSType, unsigned(expected));
        EXPECT_EQ(k.KeltGetOSType(harc_), expected);
        EXPECT_EQ(k.KeltCloseArchive(harc_), 0);
        harc_ = nullptr;
    }
}

// The 32-bit member times are the MS-DOS stamps counted as seconds since
// 1970 with no time-zone shift; access and creation come from the header's
// extended stamps when it has them.
TEST_F(ArchiveSearch, MemberTimesAsSecondsWithoutZoneShift) {
    auto& k = *lib_;
    std::vector<uint8_t> a = kelt_host::ReadBytes(kelt_host::ArjFixtures() / "comments.arj");
    const auto headers = kelt_host::HeaderOffsets(a);
    ASSERT_EQ(headers.size(), 3u);
    ASSERT_GT(a[headers[1] + 4], 34);  // the first member has extended stamps
    auto put = [&](size_t field, uint32_t v) {
        for (int i = 0; i < 4; ++i) kelt_host::PatchHeader(a, headers[1], field + i, uint8_t(v >> (8 * i)));
    };
    put(34, 0x2A4320A3);  // access: 2001-02-03 04:05:06
    put(38, 0x279FBF7D);  // creation: 1999-12-31 23:59:58
    const fs::path p = kelt_host::TempDir("times") / "times.arj";
    kelt_host::WriteBytes(p, a);
    harc_ = k.KeltOpenArchive(0, p.c_str(), 0);
    ASSERT_NE(harc_, nullptr);
    ASSERT_EQ(k.KeltFindFirst(harc_, "*.*", nullptr), 0);
    EXPECT_EQ(k.KeltGetWriteTime(harc_), 1898889568);  // 2030-03-04 21:19:28
    EXPECT_EQ(k.KeltGetAccessTime(harc_), 981173106);
    EXPECT_EQ(k.KeltGetCreateTime(harc_), 946684798);
    // The second member carries its modification stamp in all three.
    ASSERT_EQ(k.KeltFindNext(harc_, nullptr), 0);
    EXPECT_EQ(k.KeltGetAccessTime(harc_), 1898889568);
    EXPECT_EQ(k.KeltGetCreateTime(harc_), 1898889568);
}

// Archives made now by the arj archiver: a member's times and attributes,
// and the archive file's own date.
TEST_F(ArchiveSearch, ArchiveMadeAtTestTime) {
    KELT_HOST_REQUIRE_ARJ();
    auto& k = *lib_;
    const fs::path dir = kelt_host::TempDir("made");
    kelt_host::WriteBytes(dir / "one.txt", std::vector<uint8_t>(1234, 'a'));
    kelt_host::WriteBytes(dir / "two.bin", std::vector<uint8_t>(777, 0));
    ASSERT_TRUE(kelt_host::RunArj(dir, "a made.arj one.txt two.bin"));
    const std::vector<uint8_t> bytes = kelt_host::ReadBytes(dir / "made.arj");
    const auto headers = kelt_host::HeaderOffsets(bytes);
    ASSERT_EQ(headers.size(), 3u);

    harc_ = k.KeltOpenArchive(0, (dir / "made.arj").c_str(), 0);
    ASSERT_NE(harc_, nullptr);
    KeltMemberRecord rec;
    ASSERT_EQ(k.KeltFindFirst(harc_, "two.bin", &rec), 0);
    EXPECT_STREQ(rec.szFileName, "two.bin");
    EXPECT_EQ(rec.dwOriginalSize, 777u);
    const uint32_t stamp = kelt_host::Le32(&bytes[headers[2] + 4 + 8]);
    EXPECT_EQ(rec.wDate, stamp >> 16);
    EXPECT_EQ(rec.wTime, stamp & 0xFFFF);
    FILETIME ft{};
    EXPECT_EQ(k.KeltGetWriteTimeEx(harc_, &ft), 1);
    EXPECT_NE(ft.dwHighDateTime, 0u);
    EXPECT_EQ(k.KeltGetWriteTimeEx(harc_, nullptr), 0);
    EXPECT_EQ(k.KeltFindNext(harc_, &rec), -1);
    EXPECT_EQ(k.KeltGetArcOriginalSize(harc_), 777);
}

}  // namespace
