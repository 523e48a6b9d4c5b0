// The writer through the reader: members come back unchanged, every block is
// read to exactly its PackedSize (no zero byte of the slack taken, the next
// header right behind it), blocks are cut at 409,600 bytes.
#include "bwt/archive_writer.h"
#include "bwt/expander.h"
#include "bwt_test_support.h"
#include "testutil/vesklib_samples.h"

namespace qor::bwt::test {
namespace {

class WriterTest : public ScratchTest {};

TEST_F(WriterTest, MembersComeBackThroughTheReaderBlockByBlock) {
    const auto members = vesklib_samples::Members();
    PackMembers(Path("all.vesklib"), members);
    TArchiveFile archive(Path("all.vesklib"), true);
    ASSERT_EQ(archive.FCentralDir->Count(), static_cast<int>(members.size()));
    TExpander expander;
    for (int m = 0; m < archive.FCentralDir->Count(); ++m) {
        const TCentralFileHeader& record = archive.FCentralDir->Item(m);
        const std::string& content = members[static_cast<size_t>(m)].second;
        SCOPED_TRACE(record.MemberName);
        EXPECT_EQ(record.MemberName, members[static_cast<size_t>(m)].first);
        // Rounding up to 409,600-byte blocks: 409,601 bytes give two blocks and an empty member
        // none.
        EXPECT_EQ(record.BlockCount, (content.size() + 409599) / 409600);
        // PackMembers gives every member these same time and attribute values.
        EXPECT_EQ(record.FileTime, 0x30EF6DAFu);
        EXPECT_EQ(record.FileAttr, 0x20u);
        archive.SmartSeek(static_cast<int32_t>(record.DataOffset), 0);
        {
            TFileStream output(Path("out"), fmCreate);
            for (uint32_t b = 0; b < record.BlockCount; ++b) {
                // The header is read first to learn PackedSize, then the position is put back so
                // ExpandBlock reads the header itself.
                const int32_t start = archive.BufferedPosition();
                TDataBlockHeader header;
                header.ReadFrom(archive);
                archive.SmartSeek(start, 0);
                expander.ExpandBlock(archive, output);
                EXPECT_TRUE(expander.BlockOk()) << "block " << b;
                // ByteCount equals PackedSize while the position moves by 20 more, so the count
                // covers the coded bytes only, not the header.
                EXPECT_EQ(archive.ByteCount(), static_cast<int32_t>(header.PackedSize)) << "block " << b;
                EXPECT_EQ(archive.BufferedPosition(), start + 20 + static_cast<int32_t>(header.PackedSize));
            }
        }
        EXPECT_TRUE(ReadFile(Path("out")) == content);
    }
}

TEST_F(WriterTest, EmptyArchiveIsSixteenBytesAndDirectoryFollowsTheData) {
    PackMembers(Path("none.vesklib"), {});
    // The whole file is compared; it is the same 16 bytes that manager_test's new archive has.
    EXPECT_EQ(ReadFile(Path("none.vesklib")), std::string("VLIBDEND\x00\x40\x06\x00\x04\x00\x00\x00", 16));

    PackMembers(Path("two.vesklib"), {{"a.txt", "banana"}, {"b.txt", ""}});
    const std::string bytes = ReadFile(Path("two.vesklib"));
    TArchiveFile archive(Path("two.vesklib"), true);
    ASSERT_EQ(archive.FCentralDir->Count(), 2);
    // The first member's data starts right after the 4-byte archive signature.
    EXPECT_EQ(archive.FCentralDir->Item(0).DataOffset, 4u);
    EXPECT_EQ(bytes.substr(4, 4), "DATA");
    // The banana block's header, as the worked example has it.
    EXPECT_EQ(bytes.substr(16, 8), Le32(3) + Le32(4));
    EXPECT_EQ(archive.FCentralDir->Item(1).BlockCount, 0u);
    // A member with no blocks takes no bytes, so its DataOffset is where the directory begins.
    EXPECT_EQ(archive.FCentralDir->FDirOffset, static_cast<int32_t>(archive.FCentralDir->Item(1).DataOffset));
}

TEST_F(WriterTest, FailedSourceLeavesTheMemberOut) {
    TArchiveWriter writer(Path("part.vesklib"));
    // A source returns the bytes it filled, 0 at the end or -1 on failure. The second source never
    // ends, but its stop callback returns false, so AddMember gives up.
    EXPECT_FALSE(writer.AddMember("bad", 0, 0x20, [](uint8_t*, size_t) -> int64_t { return -1; }));
    EXPECT_FALSE(writer.AddMember("stopped", 0, 0x20, [](uint8_t*, size_t) -> int64_t { return 1; },
                                  [] { return false; }));
    // Neither refused member leaves a directory record; only the empty "good" one does.
    EXPECT_TRUE(writer.AddMember("good", 0, 0x20, [](uint8_t*, size_t) -> int64_t { return 0; }));
    writer.Finish();
    TArchiveFile archive(Path("part.vesklib"), true);
    ASSERT_EQ(archive.FCentralDir->Count(), 1);
    EXPECT_EQ(archive.FCentralDir->Item(0).MemberName, "good");
}

TEST_F(WriterTest, ArchivePastItsOffsetsIsRefused) {
    // 2 GiB are too many for a test: the same check with a lower bound.
    const std::string data = vesklib_samples::RandomBytes(5000, 11);
    // Gives all 5,000 bytes on the first call and 0, the end, after that; given is mutable state
    // of this one lambda.
    auto source = [&, given = false](uint8_t* buffer, size_t) mutable -> int64_t {
        if (given) return 0;
        given = true;
        std::copy(data.begin(), data.end(), buffer);
        return static_cast<int64_t>(data.size());
    };
    TArchiveWriter small(Path("small.vesklib"), 4000);
    // Random bytes pack to more than 4,000, so the bound is crossed while adding the member.
    EXPECT_THROW(small.AddMember("random.bin", 0, 0x20, source), std::length_error);
    // The directory counts as well: one byte packs into 4 + 20 + 5 coded,
    // 28 + 2 and 12 bytes, 71 in all.
    for (const int64_t bound : {70, 71}) {
        const std::string name = "tight" + std::to_string(bound) + ".vesklib";
        TArchiveWriter tight(Path(name), bound);
        // AddMember succeeds under both bounds; only the directory written by Finish crosses 70.
        ASSERT_TRUE(tight.AddMember("a", 0, 0x20, [given = false](uint8_t* buffer, size_t) mutable -> int64_t {
            if (given) return 0;
            given = true;
            buffer[0] = 'a';
            return 1;
        }));
        if (bound == 70) {
            EXPECT_THROW(tight.Finish(), std::length_error);
        } else {
            tight.Finish();
            EXPECT_EQ(fs::file_size(Path(name)), 71u);
        }
    }
}

}  // namespace
}  // namespace qor::bwt::test
