// The .vesklib row with the real component: what lands where, under which
// name, and what the user is told, hostile stored names included.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/component_rows.h"
#include "core/vesk_component.h"
#include "unpacker/bwt/bwt_test_support.h"
#include "unpacker/shell/testutil/component_row.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using bwt::test::EmptyMembersArchive;
using bwt::test::VeskFixtures;

// The base fixture supplies the scratch folder, dest_ and the scripted UI; here the VeskPack row
// runs the real component.
class VeskRowTest : public testutil::ComponentRowTest {
protected:
    void SetUp() override {
        ComponentRowTest::SetUp();
        // Runs after the base SetUp so the folders and temp dir exist before any Unpack; vesk_ is
        // a member, so it lives as long as the row.
        engines_.rows[EngineId::VeskPack] = VeskRow(vesk_);
    }

    VeskPackComponent vesk_;
};

TEST_F(VeskRowTest, FirstMemberOfARealArchiveLandsUnderItsFileName) {
    // The fixtures come from outside the build, so the test is skipped rather than failed when
    // they are absent.
    if (!fs::exists(VeskFixtures() / "dir_in_name.vesklib")) GTEST_SKIP() << "no .vesklib fixtures in ../shared";
    // The stored name carries a folder, yet the member lands directly in dest_ under its file
    // name, with one success box.
    EXPECT_EQ(Unpack((VeskFixtures() / "dir_in_name.vesklib").string()), "readme.txt");
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>{Success("readme.txt")});
    EXPECT_EQ(fs::file_size(dest_ + "/readme.txt"), 3000u);
}

TEST_F(VeskRowTest, DamagedArchivesAreReportedAndTheProgramGoesOn) {
    if (!fs::exists(VeskFixtures() / "bad_dir_sig.vesklib")) GTEST_SKIP() << "no .vesklib fixtures in ../shared";
    const std::string error = "Ошибка \"Файл поврежден или имеет несовместимый формат.\" при обработке архива ";
    for (const char* name : {"bad_dir_sig.vesklib", "bad_data_sig.vesklib"}) {
        // Clearing per archive lets each check see only that archive's single error box.
        ui_.ui().clear();
        const std::string archive = (VeskFixtures() / name).string();
        EXPECT_EQ(Unpack(archive), "");
        EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>{error + archive + ".\rПроверьте содержимое файла."});
    }
}

// Climbing, absolute, drive and share forms all lose their folder part and land in dest_; names
// with no file part at all write nothing.
TEST_F(VeskRowTest, HostileStoredNamesStayInsideTheDestination) {
    struct Case {
        std::string stored;
        std::string landed;  // empty: nothing may be written
    } cases[] = {
        {"..\\..\\escape.txt", "escape.txt"},
        {"../../escape.txt", "escape.txt"},
        {"/etc/passwd", "passwd"},
        {"C:..\\boot.ini", "boot.ini"},
        {"\\\\server\\share\\x.txt", "x.txt"},
        {"..", ""},
        {".", ""},
        {"...", ""},
        {"", ""},
        {"docs\\", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ui_.ui().clear();
        testutil::WriteFile(dir_ + "/a.vesklib", EmptyMembersArchive({c.stored}));
        const std::string name = Unpack(dir_ + "/a.vesklib");
        // The listing covers the whole scratch folder, so "../../escape.txt" from out/deeper would
        // show up as "escape.txt" at the top level.
        std::vector<std::string> expected = {"a.vesklib", "out", "out/deeper"};
        if (!c.landed.empty()) expected.push_back("out/deeper/" + c.landed);
        EXPECT_EQ(FilesUnder(dir_), expected);
        EXPECT_EQ(name, c.landed);
        // Every case, written or not, tells the user exactly once.
        ASSERT_EQ(ui_.boxTexts().size(), 1u);
        // Removing the landed file restores the bare layout for the next case.
        if (!c.landed.empty()) fs::remove(dest_ + "/" + c.landed);
    }
}

}  // namespace
}  // namespace qor
