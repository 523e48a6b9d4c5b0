// Opening and creating archives: the empty archive's bytes, how the
// directory is found, stored names, and signature errors.
#include "bwt/archive_file.h"
#include "bwt_test_support.h"

namespace qor::bwt::test {
namespace {

// Each test gets its own scratch folder from ScratchTest.
class ArchiveFileTest : public ScratchTest {};

TEST_F(ArchiveFileTest, CreatedArchiveIsTheSixteenByteEmptyOne) {
    {
        // Passing false creates the archive. The file's bytes are checked only after this block
        // ends and the object is destroyed.
        TArchiveFile created(Path("new.vesklib"), false);
        EXPECT_EQ(created.FCentralDir->Count(), 0);
        EXPECT_EQ(created.FCentralDir->FBlockSize, 409600u);
    }
    // The sixteen bytes are "VLIB", then a DEND record. It holds the block size 409600, low byte
    // first, and the directory offset 4, which points right after "VLIB". These are the same bytes
    // EmptyMembersArchive builds for no names.
    EXPECT_EQ(ReadFile(Path("new.vesklib")), std::string("VLIBDEND\x00\x40\x06\x00\x04\x00\x00\x00", 16));
    TArchiveFile opened(Path("new.vesklib"), true);
    EXPECT_EQ(opened.FCentralDir->Count(), 0);
    EXPECT_EQ(opened.FCentralDir->FBlockSize, 409600u);
}

TEST_F(ArchiveFileTest, MembersAreListedUnderTheirFileNamesInFileOrder) {
    // Folders given with backslashes, a drive prefix, or a forward slash are all dropped from the
    // listed names.
    WriteFile(Path("a.vesklib"), EmptyMembersArchive({"docs\\notes\\readme.txt", "C:report.txt", "x/y.bin", "plain"}));
    TArchiveFile archive(Path("a.vesklib"), true);
    ASSERT_EQ(archive.FCentralDir->Count(), 4);
    EXPECT_EQ(archive.FCentralDir->Item(0).MemberName, "readme.txt");
    EXPECT_EQ(archive.FCentralDir->Item(1).MemberName, "report.txt");
    EXPECT_EQ(archive.FCentralDir->Item(2).MemberName, "y.bin");
    EXPECT_EQ(archive.FCentralDir->Item(3).MemberName, "plain");
    EXPECT_EQ(archive.FCentralDir->Item(0).FileTime, 0x30EF6DAFu);
    // An index past the last member throws EListError.
    EXPECT_THROW(archive.FCentralDir->Item(4), platform::EListError);
}

TEST_F(ArchiveFileTest, DirectoryIsFoundByTheLastFourBytesAlone) {
    // A second run of records (one member) before the real directory; the
    // trailer is pointed at it.
    std::string data = EmptyMembersArchive({"first", "second"});
    // The run mirrors a FILE record: "FILE", 24 zero bytes for the six number fields, a NUL-ended
    // name, then its own DEND.
    const std::string run = "FILE" + std::string(24, '\0') + "other" + '\0' + "DEND" + Le32(409600) + Le32(0);
    const auto runOffset = static_cast<uint32_t>(data.size());
    // The trailer's offset points at the run, so the earlier "first" and "second" records are
    // never read.
    data += run + "DEND" + Le32(409600) + Le32(runOffset);
    WriteFile(Path("a.vesklib"), data);
    TArchiveFile archive(Path("a.vesklib"), true);
    ASSERT_EQ(archive.FCentralDir->Count(), 1);
    EXPECT_EQ(archive.FCentralDir->Item(0).MemberName, "other");
}

TEST_F(ArchiveFileTest, DamagedContainers) {
    const std::string good = EmptyMembersArchive({"m"});
    std::string negative = good;
    // A trailer of 0xFFFFFFFF still opens, with an empty directory.
    negative.replace(negative.size() - 4, 4, "\xFF\xFF\xFF\xFF");
    std::string beyond = good;
    // Offset 5000 lies past the end of this small file; the zeros read there are neither FILE nor
    // DEND.
    beyond.replace(beyond.size() - 4, 4, Le32(5000));
    std::string badDir = good;
    // Bytes 4 to 7 are the first directory record's tag.
    badDir.replace(4, 4, "FILX");
    struct Case {
        const char* name;
        std::string data;
        bool opens;
    } cases[] = {
        {"negative trailer gives an empty directory", negative, true},
        {"trailer beyond the end reads zeros", beyond, false},
        {"directory record neither FILE nor DEND", badDir, false},
        {"not VLIB", "VLIX" + good.substr(4), false},
        {"shorter than four bytes", "VL", false},
    };
    // Each failing case must throw ESignatureWrong with the same text; any other exception is not
    // caught here and escapes the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path("d.vesklib"), c.data);
        if (c.opens) {
            TArchiveFile archive(Path("d.vesklib"), true);
            EXPECT_EQ(archive.FCentralDir->Count(), 0);
        } else {
            try {
                TArchiveFile archive(Path("d.vesklib"), true);
                ADD_FAILURE() << "opened";
            } catch (const ESignatureWrong& e) {
                EXPECT_STREQ(e.what(), "Файл поврежден или имеет несовместимый формат.");
            }
        }
    }
}

}  // namespace
}  // namespace qor::bwt::test
