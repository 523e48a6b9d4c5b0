// The archive manager: names without an extension, progress and log,
// overwrite questions, empty members, and damaged blocks.
#include "bwt/archive_manager.h"
#include "bwt_test_support.h"
#include "qor/platform/fs.h"
#include "testutil/vesklib_samples.h"

namespace qor::bwt::test {
namespace {

class ManagerTest : public ScratchTest {
protected:
    testutil::ScriptedUiScope ui_;
    TArchiveManager manager_;
};

// Open resolves a name with no extension to the existing "data.vesklib" and reads its directory.
// For "fresh." it appends "vesklib" after the dot, and because no such file exists it creates a
// new archive. Close writes that archive as 16 bytes, the same size writer_test finds for an
// archive with no members.
TEST_F(ManagerTest, NameWithoutExtensionOpensOrCreatesTheVesklibFile) {
    // The member has no blocks, so the directory count is the only thing this part checks.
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
    // Replaces exactly four bytes, so the archive's length and every later offset stay as
    // EmptyMembersArchive made them.
    archive.replace(4 + 24, 4, Le32(0x21));  // read-only and archive
    WriteFile(Path("a.vesklib"), archive);
    std::vector<int> progress;
    // Each reported percentage is recorded in order, so the test can check both the values and how
    // many times progress was called.
    manager_.FOnProgress = [&](TArchiveManager&, int32_t p) { progress.push_back(p); };
    manager_.Open(Path("a.vesklib"));
    // ExtractPath is used as a prefix and needs its trailing slash; the box text below shows the
    // target as dir_ + "/ro.txt".
    manager_.ExtractPath = dir_ + "/";
    manager_.ExtractFirstFile();
    EXPECT_EQ(ReadFile(Path("ro.txt")), "");
    // Only the read-only bit is masked out, so the archive bit of 0x21 is not checked; the
    // comparison with 1u relies on READONLY being that lowest bit.
    EXPECT_EQ(platform::GetFileAttributes(Path("ro.txt")) & platform::FILE_ATTRIBUTE_READONLY, 1u);
    const auto times = platform::GetFileTimes(Path("ro.txt"));
    ASSERT_TRUE(times);
    platform::FileTime local = 0;
    uint16_t date = 0, time = 0;
    // The write time is turned into local time before DOS packing. The date goes in the high 16
    // bits and the time in the low 16. The result must equal the value writer_test finds in every
    // record's FileTime.
    ASSERT_TRUE(platform::FileTimeToLocalFileTime(times->write, local));
    ASSERT_TRUE(platform::FileTimeToDosDateTime(local, date, time));
    EXPECT_EQ((uint32_t(date) << 16) | time, 0x30EF6DAFu);
    // A member with no blocks reports progress once, at 0, and never 100.
    EXPECT_EQ(progress, std::vector<int>{0});
    // A second run asks; No skips the member quietly, Cancel raises.
    ui_.ui().answerMessageBox(platform::IDNO);
    // ro.txt now exists, so the manager asks; the scripted No keeps the old file and raises
    // nothing.
    manager_.ExtractFirstFile();
    ui_.ui().answerMessageBox(platform::IDCANCEL);
    EXPECT_THROW(manager_.ExtractFirstFile(), EUserCancel);
    // Exactly two prompts with the same text were recorded, from the second and third runs; the
    // first run asked nothing because the file did not exist yet.
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>(2, "The file " + dir_ + "/ro.txt exists. Do you want to overwrite the file?"));
}

TEST_F(ManagerTest, ThreeBlocksReportProgressAndLogEachBlock) {
    // The test is skipped when the fixture folder is absent.
    SKIP_WITHOUT_VESK_FIXTURES();
    std::vector<int> progress;
    std::vector<std::string> log;
    manager_.FOnProgress = [&](TArchiveManager&, int32_t p) { progress.push_back(p); };
    manager_.OnAddLog = [&](TArchiveManager&, const std::string& s) { log.push_back(s); };
    manager_.Open((VeskFixtures() / "text_3_blocks.vesklib").string());
    manager_.ExtractPath = dir_ + "/";
    manager_.ExtractFirstFile();
    // Progress is reported once before the first block and once after each block, truncated to
    // whole percent: after one block of three 100*1/3 gives 33, and after two 2/3 gives 66, not
    // 67.
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66, 100}));
    // Only the last three log lines are compared, one per block in order.
    const std::vector<std::string> tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ArchiveMan: Block 0 Expand and CRC32 Check OK.",
                                              "ArchiveMan: Block 1 Expand and CRC32 Check OK.",
                                              "ArchiveMan: Block 2 Expand and CRC32 Check OK."}));
}

// A member of several blocks is expanded ahead on worker threads; log,
// progress, messages, errors and output are those of one block after another.
TEST_F(ManagerTest, WorkerThreadsChangeNothingOfWhatComesOut) {
    // One million bytes at 409,600 bytes per block gives three blocks, so the member has a second
    // block to damage.
    const std::string text = vesklib_samples::Text(1000000, 31);
    PackMembers(Path("base.vesklib"), {{"t.txt", text}});
    const std::string base = ReadFile(Path("base.vesklib"));
    uint32_t packed = 0;
    // The first block's header starts at byte 4, just after the archive signature. Its packed size
    // sits 8 bytes into the header, and the header is 20 bytes long. So the second block starts at
    // 4 + 20 + packed.
    std::memcpy(&packed, base.data() + 4 + 8, 4);
    const size_t second = 4 + 20 + packed;
    // Checks the computed offset really lands on the second block's DATA signature before anything
    // is damaged there.
    ASSERT_EQ(base.compare(second, 4, "DATA"), 0);
    struct Case {
        const char* what;
        std::string archive;
        bool kept;  // a member that failed leaves no file
    } cases[] = {
        {"sound", base, true},
        {"second block's CRC flipped", [&] { auto s = base; s[second + 4] ^= 1; return s; }(), false},
        {"second block's signature broken", [&] { auto s = base; s[second] = 'X'; return s; }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("a.vesklib"), c.archive);
        // seen[0] holds the run with one expand thread and seen[1] the run with three; each
        // collects log, progress, errors, boxes and the byte summary in the order they happen.
        std::vector<std::string> seen[2];
        for (int run = 0; run < 2; ++run) {
            // Each run gets its own UI scope and manager, so boxes and manager state from one run
            // cannot reach the other.
            testutil::ScriptedUiScope ui;
            TArchiveManager manager;
            manager.ExpandThreads = run == 0 ? 1 : 3;
            auto& out = seen[run];
            manager.FOnProgress = [&](TArchiveManager&, int32_t p) { out.push_back("progress " + std::to_string(p)); };
            manager.OnAddLog = [&](TArchiveManager&, const std::string& s) { out.push_back(s); };
            manager.Open(Path("a.vesklib"));
            manager.ExtractPath = dir_ + "/out" + std::to_string(run) + "/";
            // A fresh output folder for each run, so the exists check below cannot see a file left
            // by an earlier case.
            fs::remove_all(manager.ExtractPath);
            fs::create_directories(manager.ExtractPath);
            try {
                // An error becomes a line in the run's output instead of failing the test, so the
                // error text is itself compared between thread counts.
                manager.ExtractFirstFile();
            } catch (const std::exception& e) {
                out.push_back(std::string("error ") + e.what());
            }
            manager.Close();
            EXPECT_EQ(fs::exists(manager.ExtractPath + "t.txt"), c.kept);
            for (const auto& box : ui.boxTexts()) out.push_back("box " + box);
            // Only the size is recorded, plus whether the bytes match the start of the text, so a
            // cut output is compared between runs without storing a million bytes.
            const std::string bytes = ReadFile(manager.ExtractPath + "t.txt");
            out.push_back("bytes " + std::to_string(bytes.size()) + (bytes == text.substr(0, bytes.size()) ? " right" : " wrong"));
            // The paths differ only by the folder.
            for (auto& line : out)
                if (const size_t at = line.find("/out" + std::to_string(run) + "/"); at != std::string::npos)
                    line.replace(at, 6, "/outN/");
        }
        // "/out0/" and "/out1/" are both six characters and were replaced by "/outN/", so the two
        // runs differ only where behaviour differs.
        EXPECT_EQ(seen[0], seen[1]);
    }
}

// Block header fields patched in a copy of a real one-block archive.
TEST_F(ManagerTest, DamagedBlockFieldsFailTheBlockInsideTheBuffers) {
    SKIP_WITHOUT_VESK_FIXTURES();
    // This one-block fixture extracts to hello.txt, which the last check reads.
    const std::string good = ReadFile((VeskFixtures() / "small.vesklib").string());
    // The block header starts at byte 4, so each case's offset is 4 plus the field's place in the
    // header: PackedSize at 8, PrimaryIndex at 12 and SentinelPos at 16.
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
        // Le32 writes the value little-endian over exactly four bytes, keeping the file's length
        // and all other offsets.
        damaged.replace(c.offset, 4, Le32(c.value));
        WriteFile(Path("d.vesklib"), damaged);
        manager_.Open(Path("d.vesklib"));
        manager_.ExtractPath = dir_ + "/";
        try {
            manager_.ExtractFirstFile();
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            // Either error is accepted: the bad field is caught as a wrong signature, or the
            // decoder overruns its bit budget. streams_test shows the budget raising
            // EBitBudgetExceeded.
            EXPECT_TRUE(dynamic_cast<const ESignatureWrong*>(&e) || dynamic_cast<const EBitBudgetExceeded*>(&e))
                << e.what();
        }
        manager_.Close();
        // hello.txt reads as empty: no byte of the failed block reaches it.
        EXPECT_EQ(ReadFile(Path("hello.txt")), "");
    }
}

}  // namespace
}  // namespace qor::bwt::test
