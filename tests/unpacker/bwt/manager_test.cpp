// The archive manager: names without an extension, progress and log,
// overwrite questions, empty members, and damaged blocks.
#include "bwt/archive_manager.h"
#include "bwt_test_support.h"
#include "qor/platform/fs.h"

namespace qor::bwt::test {
namespace {

class ManagerTest : public ScratchTest {
protected:
    testutil::ScriptedUiScope ui_;
    TArchiveManager manager_;
};

TEST_F(ManagerTest, NameWithoutExtensionOpensOrCreatesTheVesklibFile) {
    WriteFile(Path("data.vesklib"), EmptyMembersArchive({"m.txt"}));
    manager_.Open(Path("data"));
    EXPECT_EQ(manager_.FArchiveName, "data.vesklib");
    EXPECT_EQ(manager_.FArchiveFile->FCentralDir->Count(), 1);
    manager_.Open(Path("fresh."));  // closes the open archive first
    EXPECT_EQ(manager_.FArchivePath, Path("fresh.vesklib"));
    manager_.Close();
    EXPECT_EQ(ReadFile(Path("fresh.vesklib")).size(), 16u);
}

TEST_F(ManagerTest, MemberWithoutBlocksIsAnEmptyFileWithItsDateAndAttributes) {
    std::string archive = EmptyMembersArchive({"ro.txt"});
    archive.replace(4 + 24, 4, Le32(0x21));  // read-only and archive
    WriteFile(Path("a.vesklib"), archive);
    std::vector<int> progress;
    manager_.FOnProgress = [&](TArchiveManager&, int32_t p) { progress.push_back(p); };
    manager_.Open(Path("a.vesklib"));
    manager_.ExtractPath = dir_ + "/";
    manager_.ExtractFirstFile();
    EXPECT_EQ(ReadFile(Path("ro.txt")), "");
    EXPECT_EQ(platform::GetFileAttributes(Path("ro.txt")) & platform::FILE_ATTRIBUTE_READONLY, 1u);
    const auto times = platform::GetFileTimes(Path("ro.txt"));
    ASSERT_TRUE(times);
    platform::FileTime local = 0;
    uint16_t date = 0, time = 0;
    ASSERT_TRUE(platform::FileTimeToLocalFileTime(times->write, local));
    ASSERT_TRUE(platform::FileTimeToDosDateTime(local, date, time));
    EXPECT_EQ((uint32_t(date) << 16) | time, 0x30EF6DAFu);
    EXPECT_EQ(progress, std::vector<int>{0});
    // A second run asks; No skips the member quietly, Cancel raises.
    ui_.ui().answerMessageBox(platform::IDNO);
    manager_.ExtractFirstFile();
    ui_.ui().answerMessageBox(platform::IDCANCEL);
    EXPECT_THROW(manager_.ExtractFirstFile(), EUserCancel);
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>(2, "The file " + dir_ + "/ro.txt exists. Do you want to overwrite the file?"));
}

TEST_F(ManagerTest, ThreeBlocksReportProgressAndLogEachBlock) {
    SKIP_WITHOUT_VESK_FIXTURES();
    std::vector<int> progress;
    std::vector<std::string> log;
    manager_.FOnProgress = [&](TArchiveManager&, int32_t p) { progress.push_back(p); };
    manager_.OnAddLog = [&](TArchiveManager&, const std::string& s) { log.push_back(s); };
    manager_.Open((VeskFixtures() / "text_3_blocks.vesklib").string());
    manager_.ExtractPath = dir_ + "/";
    manager_.ExtractFirstFile();
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66, 100}));
    const std::vector<std::string> tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ArchiveMan: Block 0 Expand and CRC32 Check OK.",
                                              "ArchiveMan: Block 1 Expand and CRC32 Check OK.",
                                              "ArchiveMan: Block 2 Expand and CRC32 Check OK."}));
}

// Block header fields patched in a copy of a real one-block archive.
TEST_F(ManagerTest, DamagedBlockFieldsFailTheBlockInsideTheBuffers) {
    SKIP_WITHOUT_VESK_FIXTURES();
    const std::string good = ReadFile((VeskFixtures() / "small.vesklib").string());
    ASSERT_EQ(good.substr(4, 4), "DATA");
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"PrimaryIndex past the block", 4 + 12, 1201},
        {"PrimaryIndex huge", 4 + 12, 0xFFFFFFF0},
        {"SentinelPos past the block", 4 + 16, 1201},
        {"SentinelPos huge", 4 + 16, 0x80000000},
        {"PackedSize zero", 4 + 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = good;
        damaged.replace(c.offset, 4, Le32(c.value));
        WriteFile(Path("d.vesklib"), damaged);
        manager_.Open(Path("d.vesklib"));
        manager_.ExtractPath = dir_ + "/";
        try {
            manager_.ExtractFirstFile();
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            EXPECT_TRUE(dynamic_cast<const ESignatureWrong*>(&e) || dynamic_cast<const EBitBudgetExceeded*>(&e))
                << e.what();
        }
        manager_.Close();
        EXPECT_EQ(ReadFile(Path("hello.txt")), "");
    }
}

}  // namespace
}  // namespace qor::bwt::test
