// Every archive of the independent writer's fixtures: each member expands
// to its recorded SHA-256, CRC failures are reported and their files removed,
// signature errors stop the member and remove its file, damaged directories
// fail to open.
#include <algorithm>

#include "bwt/archive_manager.h"
#include "bwt_test_support.h"

namespace qor::bwt::test {
namespace {

class FixturesTest : public ScratchTest {
protected:
    testutil::ScriptedUiScope ui_;
};

TEST_F(FixturesTest, EveryMemberOfEveryArchive) {
    SKIP_WITHOUT_VESK_FIXTURES();
    const auto rows = ReadManifest();
    ASSERT_GT(rows.size(), 20u);
    std::string previous;
    int index = 0;
    for (const auto& row : rows) {
        index = row.archive == previous ? index + 1 : 0;
        previous = row.archive;
        SCOPED_TRACE(row.archive + " " + row.member);
        ui_.ui().clear();
        TArchiveManager manager;
        const std::string archive = (VeskFixtures() / row.archive).string();
        if (row.expect == "open-fail") {
            EXPECT_THROW(manager.Open(archive), ESignatureWrong);
            continue;
        }
        manager.Open(archive);
        auto& dir = *manager.FArchiveFile->FCentralDir;
        if (row.expect == "no-members") {
            EXPECT_EQ(dir.Count(), 0);
            continue;
        }
        ASSERT_LT(index, dir.Count());
        const auto& header = dir.Item(index);
        EXPECT_EQ(header.MemberName, row.member);
        EXPECT_EQ(header.BlockCount, static_cast<uint32_t>(row.blocks));
        std::vector<std::string> log;
        manager.OnAddLog = [&](TArchiveManager&, const std::string& s) { log.push_back(s); };
        manager.ExtractPath = dir_ + "/";
        const std::string out = Path(row.member);
        auto extract = [&] { index == 0 ? manager.ExtractFirstFile() : manager.ExtractFile(header); };
        if (row.expect == "sig-fail")
            EXPECT_THROW(extract(), ESignatureWrong);
        else
            extract();
        manager.Close();
        // A member that failed its CRC or ended at a damaged block leaves no file.
        if (row.expect == "crc-fail" || row.expect == "sig-fail") {
            EXPECT_FALSE(fs::exists(out));
        } else {
            EXPECT_EQ(fs::file_size(out), static_cast<uintmax_t>(row.size));
            EXPECT_EQ(Sha256(out), row.sha256);
        }
        const auto boxes = ui_.boxTexts();
        const bool crcFailed = std::find(log.begin(), log.end(), "ArchiveMan: Block 1 Expand Error.") != log.end();
        EXPECT_EQ(crcFailed, row.expect == "crc-fail");
        EXPECT_EQ(boxes, row.expect == "crc-fail" ? std::vector<std::string>{"CRC does not match!"}
                                                  : std::vector<std::string>{});
        fs::remove(out);
    }
}

}  // namespace
}  // namespace qor::bwt::test
