// Opening archives through the library's file layer: the archive, its
// header index (written, then used by the next command), and the open
// errors.
#include <gtest/gtest.h>

#include "arjlib/engine/testutil/arj_archives.h"
#include "engine/archive_session.h"
#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {
namespace {

using namespace testutil;

// Each member is read in archive order: SeekToMemberData puts the stream at the member's data so
// that DecodeMember can read it from s.archive(), its CRC is checked against the header, and skip
// moves past the data to the next header. Without that skip the next read_header would start
// inside the member's data.
std::vector<std::string> MemberNames(ArchiveSession& s) {
    std::vector<std::string> names;
    FormatReader& r = s.reader();
    while (r.read_header(false)) {
        names.push_back(r.member().name);
        r.SeekToMemberData();
        CollectOutput o;
        DecodeResult res = DecodeMember(s.archive(), RequestFor(r.member()), o);
        EXPECT_EQ(Crc32Final(res.crcRegister), r.member().crc) << r.member().name;
        r.skip();
    }
    return names;
}

TEST(ArchiveSession, IndexWrittenThenUsed) {
    KELT_REQUIRE_ARJ_FIXTURES();
    fs::path dir = TempDir("session");
    ASSERT_FALSE(dir.empty());
    for (const char* name : {"m4.arj", "sfx20000.arj"}) {
        SCOPED_TRACE(name);
        fs::copy_file(ArjFixtures() / name, dir / name);
        const std::string path = (dir / name).string();
        // The index name swaps the last three characters of the archive's name, so "m4.arj" gives
        // "m4.%rj".
        const fs::path index = dir / (std::string(name).substr(0, std::string(name).size() - 3) + "%rj");

        ArchiveSession first;
        // This first pass scans the archive itself, and the index must exist once Close has run.
        first.OpenArchiveStream(path, {true, true, true}, "test");
        EXPECT_FALSE(first.reader().HeadersFromIndex());
        auto direct = MemberNames(first);
        first.Close();
        ASSERT_TRUE(fs::exists(index));

        ArchiveSession second;
        // With the third flag clear, the headers come from the index that the first session wrote.
        second.OpenArchiveStream(path, {true, true, false}, "test");
        EXPECT_TRUE(second.reader().HeadersFromIndex());
        // Only the self-extracting fixture has a prefix, and the index keeps that fact.
        EXPECT_EQ(second.reader().HasPrefix(), std::string(name) == "sfx20000.arj");
        EXPECT_EQ(MemberNames(second), direct);
        second.Close();

        // Without index use the archive is scanned again.
        ArchiveSession third;
        third.OpenArchiveStream(path, {true, false, false}, "test");
        EXPECT_FALSE(third.reader().HeadersFromIndex());
        EXPECT_EQ(MemberNames(third), direct);
    }
    fs::remove_all(dir);
}

TEST(ArchiveSession, FatalErrorLeavesNoIndexBehind) {
    KELT_REQUIRE_ARJ_FIXTURES();
    fs::path dir = TempDir("session-bad");
    ASSERT_FALSE(dir.empty());
    fs::copy_file(ArjFixtures() / "bad_header_crc.arj", dir / "bad.arj");
    try {
        ArchiveSession s;
        // The bad header CRC is thrown as FatalError while the headers are being read, not when
        // the archive is opened.
        s.OpenArchiveStream((dir / "bad.arj").string(), {true, true, true}, "test");
        while (s.reader().read_header(false)) s.reader().skip();
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_HEADER_CRC);
    }
    // After the error no index is left: "bad.arj" would give "bad.%rj".
    EXPECT_FALSE(fs::exists(dir / "bad.%rj"));
    fs::remove_all(dir);
}

TEST(ArchiveSession, OpenErrors) {
    fs::path dir = TempDir("session-open");
    ASSERT_FALSE(dir.empty());
    // Five thousand bytes of 'x' can be opened but hold no archive, so they give ERROR_FILE_STYLE
    // rather than an open error.
    WriteBytes(dir / "plain.arj", std::vector<uint8_t>(5000, 'x'));
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {(dir / "missing.arj").string(), ERROR_ARC_FILE_OPEN},
        {(dir / "plain.arj").string(), ERROR_FILE_STYLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            ArchiveSession s;
            s.OpenArchiveStream(c.path, {}, "extract");
            FAIL() << "no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.code(), c.code);
            // The operation name given to OpenArchiveStream comes back in the error.
            EXPECT_EQ(e.operation(), "extract");
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kelt
