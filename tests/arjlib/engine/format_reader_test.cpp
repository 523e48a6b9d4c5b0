// The format reader: header search behind prefixes, every header check,
// member names of DOS and UNIX hosts, the header index file and the names of
// index files and following volumes.
#include <gtest/gtest.h>

#include <map>

#include "arjlib/engine/testutil/arj_archives.h"
#include "engine/format_reader.h"
#include "engine/header_index.h"
#include "engine/volume_names.h"
#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {
namespace {

using namespace testutil;

// Tests the archive format reader on fixture archives and on images made by ArchiveBuilder. The
// areas covered are finding the main header behind a prefix, the size, id and CRC checks on each
// header, how member names are converted for each host, clamping of times, the header index copy,
// and the names of index files and following volumes. ReadAll is the shared walk: it finds the
// main header, reads it, then reads each member header and skips its data until the end marker.
// Walk keeps what that walk saw. Raised turns a thrown FatalError into a value, so tests that
// expect an error can compare codes.
struct Walk {
    std::vector<CurrentMember> members;
    MainHeader main;
    int64_t mainPos = -1;
    bool prefix = false;
};

// The call order matters: read_header(true) reads the main header only after find_header has
// positioned the stream. Each skip() moves past a member's data so that the next
// read_header(false) starts at the following header. When the search fails, the returned Walk has
// no members, a default main header and prefix false.
Walk ReadAll(const std::vector<uint8_t>& image) {
    MemoryArchiveStream s(image.data(), image.size());
    FormatReader r(s, true);
    Walk w;
    w.mainPos = r.find_header();
    if (w.mainPos < 0) return w;
    w.prefix = r.HasPrefix();
    EXPECT_TRUE(r.read_header(true));
    w.main = r.mainHeader();
    // read_header(false) returns false at the end marker. push_back stores a copy of the member
    // before skip() moves the reader on.
    while (r.read_header(false)) {
        w.members.push_back(r.member());
        r.skip();
    }
    return w;
}

// Runs `f` and returns the fatal error it raised (code 0 when none).
template <class F>
FatalError Raised(F&& f) {
    // Only FatalError is caught, so other exceptions still propagate. A failed ASSERT inside f
    // returns only from f, which then yields code 0.
    try {
        f();
    } catch (const FatalError& e) {
        return e;
    }
    // Code 0 lets callers test for no error with the same code() comparison they use for real
    // errors.
    return FatalError(0, "", "", false);
}

// Each archive's manifest rows start with the main header and then list one row per member in
// archive order, hence the +1 on the size and the i + 1 index.
TEST(FormatReaderFixtures, HeadersAgreeWithTheManifest) {
    KELT_REQUIRE_ARJ_FIXTURES();
    std::map<std::string, std::vector<ManifestRow>> byArchive;
    for (auto& row : ReadManifest()) byArchive[row.archive].push_back(row);
    int members = 0;
    // The volume parts are read standalone, and each one is expected to start with its main header
    // at offset 0 with no prefix.
    for (const char* name : {"m0.arj", "m1.arj", "m4.arj", "text.arj", "paths.arj", "host_unix.arj", "host_dos.arj",
                             "comments.arj", "garbled.arj", "vol.arj", "vol.a01", "vol.a02"}) {
        SCOPED_TRACE(name);
        Walk w = ReadAll(ReadBytes(ArjFixtures() / name));
        const auto& rows = byArchive[name];
        ASSERT_EQ(w.members.size() + 1, rows.size());
        EXPECT_EQ(w.mainPos, 0);
        EXPECT_FALSE(w.prefix);
        EXPECT_EQ(w.main.name, rows[0].name);
        EXPECT_EQ(w.main.comment, rows[0].comment);
        for (size_t i = 0; i < w.members.size(); ++i) {
            const CurrentMember& m = w.members[i];
            const ManifestRow& row = rows[i + 1];
            SCOPED_TRACE(row.name);
            // readerName is the manifest's name after the reader's host conversion, which can
            // differ from the stored name.
            EXPECT_EQ(m.name, row.readerName);
            EXPECT_EQ(m.hostOs, row.host);
            EXPECT_EQ(m.method, row.method);
            EXPECT_EQ(m.fileType, row.type);
            EXPECT_EQ(m.originalSize, row.orig);
            EXPECT_EQ(m.crc, row.crc);
            EXPECT_EQ(m.flags, row.flags);
            EXPECT_EQ(m.comment, row.comment);
            EXPECT_EQ(m.dosLike, row.host == 0);
            // Local headers of 46 bytes carry access and creation times.
            EXPECT_EQ(m.firstHeaderSize, 46);
            ++members;
        }
    }
    // Requiring more than 40 members across all fixtures keeps the loop from passing with almost
    // no members checked.
    EXPECT_GT(members, 40);
}

TEST(FormatReaderFixtures, PrefixesAndDamagedArchives) {
    KELT_REQUIRE_ARJ_FIXTURES();
    // The archive sits 20000 bytes into this file, so the search finds it there and reports a
    // prefix.
    Walk sfx = ReadAll(ReadBytes(ArjFixtures() / "sfx20000.arj"));
    EXPECT_EQ(sfx.mainPos, 20000);
    EXPECT_TRUE(sfx.prefix);
    EXPECT_FALSE(sfx.members.empty());

    // Here the archive starts at offset 50000, which is past the search limit, so no header is
    // found.
    EXPECT_EQ(ReadAll(ReadBytes(ArjFixtures() / "sfx50000.arj")).mainPos, -1);

    // The main header is found at offset 0, but no member header follows it.
    Walk stripped = ReadAll(ReadBytes(ArjFixtures() / "stripped.arj"));
    EXPECT_EQ(stripped.mainPos, 0);
    EXPECT_TRUE(stripped.members.empty());

    // Each damaged archive must stop the walk with a given error code, and the error must name the
    // operation that raised it.
    struct Case {
        const char* archive;
        int code;
        const char* operation;
    } cases[] = {
        {"no_end.arj", ERROR_CANNOT_READ, "fget_word"},
        {"bad_header_crc.arj", ERROR_HEADER_CRC, "read_header"},
        {"truncated.arj", ERROR_SET_POINT, "skip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        auto image = ReadBytes(ArjFixtures() / c.archive);
        MemoryArchiveStream s(image.data(), image.size());
        // If an ASSERT fails inside the lambda, only the lambda returns. Raised then gives code 0
        // and the code check below reports the failure.
        FatalError e = Raised([&] {
            FormatReader r(s, true);
            ASSERT_GE(r.find_header(), 0);
            ASSERT_TRUE(r.read_header(true));
            while (r.read_header(false)) r.skip();
        });
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.operation(), c.operation);
    }
}

// Header search bounds: below offset 50000 and below the last two bytes.
TEST(FormatReaderSearch, LimitAndStrayPairs) {
    struct Case {
        size_t prefix;
        bool found;
    } cases[] = {{0, true}, {20000, true}, {49999, true}, {50000, false}, {60000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        ArchiveBuilder b;
        // The 0x11 fill never forms the header id, so only the stray pair below can tempt the
        // search.
        b.bytes.assign(c.prefix, 0x11);
        // A stray id with a plausible size and a wrong CRC in the prefix.
        if (c.prefix > 100) {
            // The header id bytes, as in the tail case below, followed by a little-endian size of
            // 30. The header must then fail its CRC check so that the search goes on.
            uint8_t stray[] = {0x60, 0xEA, 30, 0};
            std::copy(std::begin(stray), std::end(stray), b.bytes.begin() + 10);
        }
        b.Main();
        b.Stored("A.TXT", {'x'});
        b.End();
        Walk w = ReadAll(b.bytes);
        // Main() appends right after the prefix bytes, so the expected position equals the prefix
        // length.
        EXPECT_EQ(w.mainPos, c.found ? int64_t(c.prefix) : -1);
        if (c.found) {
            EXPECT_EQ(w.members.size(), 1u);
        }
    }
    // A header id in the last two bytes of the file is never a header.
    std::vector<uint8_t> tail(100, 0);
    // The id takes the last two bytes, which leaves no room for a size word after it.
    tail[98] = 0x60;
    tail[99] = 0xEA;
    EXPECT_EQ(ReadAll(tail).mainPos, -1);
}

TEST(FormatReaderHeaders, SizeIdAndCrcChecks) {
    auto run = [](const std::vector<uint8_t>& image) {
        return Raised([&] { ReadAll(image); });
    };
    // Basic header size 2217 is accepted, 2218 rejected.
    for (size_t size : {size_t(2217), size_t(2218)}) {
        SCOPED_TRACE(size);
        ArchiveBuilder b;
        b.Main();
        // Basic adds 32 bytes around the name, so a 2217-byte header carries a 2185-byte name. The
        // ASSERT below confirms that total.
        std::string name(size - 32, 'N');
        auto basic = ArchiveBuilder::Basic(0, 0, 0, 0, 0x56A51000, 0, 0, 0, name);
        ASSERT_EQ(basic.size(), size);
        b.Header(basic);
        b.End();
        FatalError e = run(b.bytes);
        if (size == 2217) {
            EXPECT_EQ(e.code(), 0);
            Walk w = ReadAll(b.bytes);
            ASSERT_EQ(w.members.size(), 1u);
            // The 2185-byte name is cut to kMaxNameLength, which shows that long names are
            // truncated rather than rejected.
            EXPECT_EQ(w.members[0].name.size(), kMaxNameLength);  // names keep at most 512 bytes
        } else {
            EXPECT_EQ(e.code(), ERROR_HDR_INVALID_SIZE);
            EXPECT_EQ(e.operation(), "read_header");
        }
    }
    {
        ArchiveBuilder b;
        b.Main();
        // The header id is replaced by 0x1234. The message appends that id in hex to the operation
        // name.
        b.Header(ArchiveBuilder::Basic(0, 0, 0, 0, 0, 0, 0, 0, "A"), 0, 0x1234);
        FatalError e = run(b.bytes);
        EXPECT_EQ(e.code(), ERROR_INVALID_END_MARK);
        EXPECT_EQ(e.operation(), "read_header [ID:1234]");
    }
    {
        ArchiveBuilder b;
        b.Main();
        // Passing 1 as the second argument makes the reader report a header CRC error.
        b.Header(ArchiveBuilder::Basic(0, 0, 0, 0, 0, 0, 0, 0, "A"), 1);
        FatalError e = run(b.bytes);
        EXPECT_EQ(e.code(), ERROR_HEADER_CRC);
    }
    {
        // Extended headers are passed over; a short header is read safely.
        ArchiveBuilder b;
        b.Main();
        // A stored member of the single byte 'z', whose CRC is computed over that byte. The header
        // is written field by field below so that an extended header can follow its CRC.
        auto basic = ArchiveBuilder::Basic(0, 0, 0, 0, 0x56A51000, 1, 1, Crc32(reinterpret_cast<const uint8_t*>("z"), 1), "Z.TXT");
        b.Word(kHeaderId);
        b.Word(uint16_t(basic.size()));
        b.Raw(basic);
        b.Long(Crc32(basic.data(), basic.size()));
        // An extended header of size 3: three bytes plus a four-byte CRC slot. The zero word after
        // it ends the extended headers.
        b.Word(3);
        b.Raw({1, 2, 3, 0, 0, 0, 0});
        b.Word(0);
        b.Raw({'z'});
        // The first-size byte says 5, but the header holds only 4 bytes. The reader must still
        // read it without overrunning, which yields an empty name.
        b.Header({5, 11, 1, 0});  // first header size 5 beyond the 4 bytes
        b.End();
        MemoryArchiveStream s(b.bytes.data(), b.bytes.size());
        FormatReader r(s, true);
        ASSERT_GE(r.find_header(), 0);
        ASSERT_TRUE(r.read_header(true));
        ASSERT_TRUE(r.read_header(false));
        EXPECT_EQ(r.member().name, "Z.TXT");
        uint8_t c = 0;
        // After read_header the stream sits on the member's data, so this read proves the extended
        // header was fully consumed. Since the data byte is read by hand, no skip() is needed
        // before the next header.
        ASSERT_EQ(s.Read(&c, 1), 1);
        EXPECT_EQ(c, 'z');
        ASSERT_TRUE(r.read_header(false));
        EXPECT_EQ(r.member().name, "");
        EXPECT_FALSE(r.read_header(false));
    }
}

TEST(FormatReaderNames, DosAndOtherHosts) {
    struct Case {
        int host, version, flags;
        const char* stored;
        const char* read;
        bool dosLike;
    } cases[] = {
        {0, 11, 0x10, "DIR/SUB/FILE.TXT", "DIR\\SUB\\FILE.TXT", true},
        {2, 11, 0x10, "DIR/SUB/FILE.TXT", "DIR\\SUB\\FILE.TXT", false},
        {2, 11, 0x00, "DIR/SUB/FILE.TXT", "DIR-SUB-FILE.TXT", false},
        {0, 11, 0x00, "DIR/SUB/FILE.TXT", "DIR/SUB/FILE.TXT", true},
        {2, 11, 0x00, "a*b?c\x01" "d", "a_b_c_d", false},
        {0, 11, 0x00, "a*b?c", "a*b?c", true},
        {10, 8, 0x00, "x?y", "x?y", true},
        {10, 7, 0x00, "x?y", "x_y", false},
        {2, 11, 0x10, "\x8e\xe2\xe7\xf1\xe2.txt", "\x8e\xe2\xe7\xf1\xe2.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ArchiveBuilder b;
        b.Main();
        auto basic = ArchiveBuilder::Basic(c.host, c.flags, 0, 0, 0x56A51000, 0, 0, 0, c.stored);
        // Byte 1 of the basic header is replaced with the version. For host 10, version 8 counts
        // as DOS-like and keeps '?', while version 7 does not and replaces it.
        basic[1] = uint8_t(c.version);
        b.Header(basic);
        b.End();
        Walk w = ReadAll(b.bytes);
        ASSERT_EQ(w.members.size(), 1u);
        EXPECT_EQ(w.members[0].name, c.read);
        EXPECT_EQ(w.members[0].dosLike, c.dosLike);
    }
}

// Out-of-range MS-DOS fields are clamped with ClampTime, left unconverted
// without it; the access and creation times follow the modification time
// unless the header carries them.
TEST(FormatReaderHeaders, TimesAndClamping) {
    // Packs an MS-DOS date and time. s2 holds seconds divided by two, so dos(2023, 2, 28, 23, 59,
    // 29) means 23:59:58.
    auto dos = [](int y, int mo, int d, int h, int mi, int s2) {
        return uint32_t((y - 1980) << 25 | mo << 21 | d << 16 | h << 11 | mi << 5 | s2);
    };
    ArchiveBuilder b;
    b.Main();
    // February 31, hour 25, minute 61 and s2 31 (62 seconds) are all out of range. With clamping
    // they come out equal to GOOD.TIM's 23:59:58.
    b.Header(ArchiveBuilder::Basic(0, 0, 0, 0, dos(2023, 2, 31, 25, 61, 31), 0, 0, 0, "BAD.TIM"));
    b.Header(ArchiveBuilder::Basic(0, 0, 0, 0, dos(2023, 2, 28, 23, 59, 29), 0, 0, 0, "GOOD.TIM"));
    b.End();
    Walk w = ReadAll(b.bytes);
    ASSERT_EQ(w.members.size(), 2u);
    EXPECT_NE(w.members[0].writeTime, 0u);
    EXPECT_EQ(w.members[0].writeTime, w.members[1].writeTime);  // clamped to Feb 28 23:59:58
    // Builder headers carry no access or creation time, so both are taken from the modification
    // time.
    EXPECT_EQ(w.members[1].accessTime, w.members[1].writeTime);
    EXPECT_EQ(w.members[1].createTime, w.members[1].writeTime);

    MemoryArchiveStream s(b.bytes.data(), b.bytes.size());
    // With false as the second argument no clamping is done. writeTime stays 0 and dosTime keeps
    // the raw packed value.
    FormatReader r(s, false);
    ASSERT_GE(r.find_header(), 0);
    ASSERT_TRUE(r.read_header(true));
    ASSERT_TRUE(r.read_header(false));
    EXPECT_EQ(r.member().writeTime, 0u);
    EXPECT_EQ(r.member().dosTime, dos(2023, 2, 31, 25, 61, 31));
}

// Header copies written to and read from memory.
struct MemoryIndex : IndexWriter {
    std::vector<uint8_t> bytes;
    bool abandoned = false, closed = false;
    long failAfter = -1;  // bytes accepted before a write fails
    bool Write(const void* d, size_t n) override {
        // A write that would take the total past failAfter is refused whole, with nothing
        // appended. For example, with failAfter 100 and 90 bytes held, a 20-byte write returns
        // false. The default of -1 never fails.
        if (failAfter >= 0 && long(bytes.size() + n) > failAfter) return false;
        auto p = static_cast<const uint8_t*>(d);
        bytes.insert(bytes.end(), p, p + n);
        return true;
    }
    void Abandon() override { abandoned = true; }
    void Close() override { closed = true; }
};

// StartIndex comes after find_header but before read_header(true), so the index receives the main
// header copy. With walkToEnd false the walk stops after the first member and never reaches the
// end marker.
MemoryIndex WriteIndex(const std::vector<uint8_t>& image, bool walkToEnd = true) {
    MemoryArchiveStream s(image.data(), image.size());
    FormatReader r(s, true);
    MemoryIndex ix;
    EXPECT_GE(r.find_header(), 0);
    EXPECT_TRUE(r.IndexWriteAllowed());
    r.StartIndex(&ix);
    EXPECT_TRUE(r.read_header(true));
    while (r.read_header(false)) {
        r.skip();
        if (!walkToEnd) break;
    }
    r.FinishIndex();
    return ix;
}

TEST(HeaderIndex, WrittenIndexGivesTheSameMembersAndData) {
    KELT_REQUIRE_ARJ_FIXTURES();
    for (const char* name : {"m1.arj", "sfx20000.arj"}) {
        SCOPED_TRACE(name);
        auto image = ReadBytes(ArjFixtures() / name);
        MemoryIndex ix = WriteIndex(image);
        ASSERT_TRUE(ix.closed);
        ASSERT_FALSE(ix.abandoned);
        bool sfx = std::string(name) == "sfx20000.arj";
        // The index starts with "ISFX" exactly when the archive has a prefix.
        EXPECT_EQ(std::string(ix.bytes.begin(), ix.bytes.begin() + 4) == "ISFX", sfx);
        // The index ends with the index header id and a zero size word.
        EXPECT_EQ(GetLE16(&ix.bytes[ix.bytes.size() - 4]), kIndexHeaderId);
        EXPECT_EQ(GetLE16(&ix.bytes[ix.bytes.size() - 2]), 0);

        Walk direct = ReadAll(image);
        MemoryArchiveStream s(image.data(), image.size());
        MemoryArchiveStream is(ix.bytes.data(), ix.bytes.size());
        FormatReader r(s, true);
        // The index input is set before find_header, which is where the reader decides whether to
        // use it. Once it is in use, writing a new index is refused.
        r.SetIndexInput(&is);
        ASSERT_GE(r.find_header(), 0);
        EXPECT_TRUE(r.HeadersFromIndex());
        EXPECT_FALSE(r.IndexWriteAllowed());
        EXPECT_EQ(r.HasPrefix(), sfx);
        ASSERT_TRUE(r.read_header(true));
        size_t n = 0;
        while (r.read_header(false)) {
            ASSERT_LT(n, direct.members.size());
            const CurrentMember& m = r.member();
            EXPECT_EQ(m.name, direct.members[n].name);
            // The member's dataPosition comes from the index. Decoding from it and matching the
            // stored CRC proves that it points at the real data.
            EXPECT_EQ(m.dataPosition, direct.members[n].dataPosition);
            r.SeekToMemberData();
            CollectOutput o;
            DecodeResult res = DecodeMember(s, RequestFor(m), o);
            EXPECT_EQ(Crc32Final(res.crcRegister), m.crc);
            r.skip();
            ++n;
        }
        EXPECT_EQ(n, direct.members.size());
    }
}

TEST(HeaderIndex, StaleBrokenAndIncompleteIndexes) {
    KELT_REQUIRE_ARJ_FIXTURES();
    auto image = ReadBytes(ArjFixtures() / "m1.arj");
    MemoryIndex ix = WriteIndex(image);

    // One byte of the main-header copy differs: the index is ignored and a
    // new one may be written.
    auto stale = ix.bytes;
    stale[10] ^= 1;
    {
        MemoryArchiveStream s(image.data(), image.size());
        MemoryArchiveStream is(stale.data(), stale.size());
        FormatReader r(s, true);
        r.SetIndexInput(&is);
        ASSERT_EQ(r.find_header(), 0);
        EXPECT_FALSE(r.HeadersFromIndex());
        // The stale index is not used, so the reader allows writing a replacement.
        EXPECT_TRUE(r.IndexWriteAllowed());
        ASSERT_TRUE(r.read_header(true));
        ASSERT_TRUE(r.read_header(false));
        EXPECT_EQ(r.member().name, "text.txt");
    }
    // An index file without any header copy: not used, and not rewritten.
    std::vector<uint8_t> junk(64, 0x33);
    {
        MemoryArchiveStream s(image.data(), image.size());
        MemoryArchiveStream is(junk.data(), junk.size());
        FormatReader r(s, true);
        r.SetIndexInput(&is);
        ASSERT_EQ(r.find_header(), 0);
        EXPECT_FALSE(r.HeadersFromIndex());
        // The junk file is refused for reading and also not allowed to be overwritten.
        EXPECT_FALSE(r.IndexWriteAllowed());
    }
    // A walk that stops before the end marker leaves no index behind.
    MemoryIndex partial = WriteIndex(image, false);
    EXPECT_TRUE(partial.abandoned);
    EXPECT_FALSE(partial.closed);
    // A failing write abandons the index without an error.
    {
        MemoryArchiveStream s(image.data(), image.size());
        FormatReader r(s, true);
        MemoryIndex failing;
        // With a 100-byte limit the writes fail partway through m1.arj. The walk is not wrapped in
        // Raised, so a thrown error would fail the test.
        failing.failAfter = 100;
        ASSERT_GE(r.find_header(), 0);
        r.StartIndex(&failing);
        ASSERT_TRUE(r.read_header(true));
        while (r.read_header(false)) r.skip();
        r.FinishIndex();
        EXPECT_TRUE(failing.abandoned);
        EXPECT_FALSE(failing.closed);
    }
}

TEST(FileNames, IndexAndNextVolume) {
    struct IndexCase {
        const char* archive;
        const char* index;
    } indexCases[] = {
        {"C:\\DATA\\ARCHIVE.ARJ", "C:\\DATA\\ARCHIVE.%RJ"},
        {"ARCHIVE.%RJ", "ARCHIVE.&RJ"},
        {"ARCHIVE.", "ARCHIVE%"},
        {"ARCHIVE", ""},
        {"DIR.X\\ARCHIVE", ""},
        {"a.b.arj", "a.b.%rj"},
    };
    for (const auto& c : indexCases) EXPECT_EQ(IndexFileName(c.archive), c.index) << c.archive;

    struct VolumeCase {
        const char* archive;
        const char* next;
        int number;
    } volumeCases[] = {
        {"ARCHIVE.ARJ", "ARCHIVE.A01", 1}, {"ARCHIVE.A01", "ARCHIVE.A02", 2}, {"ARCHIVE.A09", "ARCHIVE.A10", 10},
        {"ARCHIVE.A99", "ARCHIVE.A00", 0}, {"D:\\X.Y\\VOL.ARJX", "D:\\X.Y\\VOL.A01", 1}, {"VOL.A", "VOL.A01", 1},
        {"x.a05", "x.a06", 6}, {"C:\\a\\ARCHIVE.ARJ", "C:\\a\\ARCHIVE.A01", 1}, {"VOL", "", -1},
        {"dir.v\\noext", "", -1},
    };
    for (const auto& c : volumeCases) {
        // Because n starts at -1, the extensionless cases check that the number is -1 after the
        // call.
        int n = -1;
        EXPECT_EQ(NextVolumeName(c.archive, n), c.next) << c.archive;
        EXPECT_EQ(n, c.number) << c.archive;
    }
}

}  // namespace
}  // namespace kelt
