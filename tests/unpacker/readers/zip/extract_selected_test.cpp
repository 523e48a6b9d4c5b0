// ExtractSelected and ExtractEntry: selection, the destination, the
// existing-file question, CRC and premature-end failures, hostile names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "qor/platform/dostime.h"
#include "qor/platform/exception.h"
#include "qor/platform/fs.h"
#include "qor/platform/ui.h"
#include "testutil/requirement.h"
#include "testutil/zip_builder.h"
#include "zip/zip_engine.h"
#include "zip/zip_exceptions.h"
#include "zip_test_scratch.h"

namespace qor::zip::test {
namespace {

namespace fs = std::filesystem;
using testutil::ZipBuilder;
using testutil::ZipTestEntry;

class ExtractTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        ui_ = std::make_shared<platform::ScriptedUi>();
        previous_ = platform::InstallUi(ui_);
        out_ = dir_ + "/out";
    }
    void TearDown() override {
        platform::InstallUi(previous_);
        ScratchTest::TearDown();
    }
    // The engine as the dispatcher sets it up, on `archive`.
    TZipEngine& Prepare(const ZipBuilder& archive, const std::string& name = "a.zip") {
        archive.Write(dir_ + "/" + name);
        engine_.SetZipName(dir_ + "/" + name);
        engine_.SetDestDir(out_ + "\\");
        engine_.OEMConvert = OemConvert::oemFlexible;
        engine_.ReadDirectory();
        return engine_;
    }
    // Every file below the scratch folder except the archives and the
    // destination's contents.
    std::vector<std::string> FilesOutsideDestination() const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            const std::string p = e.path().string();
            if (p.rfind(out_ + "/", 0) == 0 || e.is_directory()) continue;
            if (e.path().extension() == ".zip" && e.path().parent_path() == dir_) continue;
            found.push_back(p);
        }
        return found;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const auto& e : ui_->events())
            if (e.kind == platform::ScriptedEvent::MessageBox) boxes.push_back(e.title + ": " + e.text);
        return boxes;
    }

    std::shared_ptr<platform::ScriptedUi> ui_;
    std::shared_ptr<platform::UiService> previous_;
    TZipEngine engine_;
    std::string out_;
};

TEST_F(ExtractTest, SelectedEntryLandsFlatWithDateAndAttributes) {
    ZipTestEntry e;
    e.name = "readme.txt";
    e.data = "hello";
    e.dosDate = (127u << 9) | (6u << 5) | 15u;  // 2107-06-15
    e.dosTime = (10u << 11) | (20u << 5);
    e.externalAttributes = platform::FILE_ATTRIBUTE_ARCHIVE;
    Prepare(ZipBuilder().Add(e).Add("other.txt", "x"));
    engine_.FilesList = {engine_.EntryName(0)};
    EXPECT_EQ(engine_.ExtractSelected(), 1);
    EXPECT_EQ(ReadFile(out_ + "/readme.txt"), "hello");
    EXPECT_FALSE(fs::exists(out_ + "/other.txt"));
    // Dated 2107, stamped 2099.
    const auto times = platform::GetFileTimes(out_ + "/readme.txt");
    ASSERT_TRUE(times);
    platform::FileTime local = 0;
    uint16_t date = 0, time = 0;
    ASSERT_TRUE(platform::FileTimeToLocalFileTime(times->write, local));
    ASSERT_TRUE(platform::FileTimeToDosDateTime(local, date, time));
    EXPECT_EQ(date, (119u << 9) | (6u << 5) | 15u);
    EXPECT_EQ(time, (10u << 11) | (20u << 5));
}

// Entry 0 inside a folder: its bare name selects nothing (Windows does the
// same); ExtractEntry takes exactly the first file, flattened.
TEST_F(ExtractTest, FirstEntryInAFolder) {
    Prepare(ZipBuilder().Add("docs/", "").Add("docs/readme.txt", "R").Add("readme.txt", "root"));
    EXPECT_EQ(engine_.EntryName(0), "");
    const int first = engine_.FirstFileIndex();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(engine_.EntryName(first), "readme.txt");
    engine_.FilesList = {engine_.EntryName(first)};
    // The root entry of that name is selected, the folder's is not.
    EXPECT_EQ(engine_.ExtractSelected(), 1);
    EXPECT_EQ(ReadFile(out_ + "/readme.txt"), "root");
    fs::remove(out_ + "/readme.txt");
    EXPECT_EQ(engine_.ExtractEntry(first), 1);
    EXPECT_EQ(ReadFile(out_ + "/readme.txt"), "R");
    EXPECT_TRUE(Boxes().empty());
}

// A name holding pattern characters: FilesList selects its look-alikes too,
// ExtractEntry only the entry itself.
TEST_F(ExtractTest, PatternCharactersInNames) {
    Prepare(ZipBuilder().Add("a?.txt", "1").Add("ab.txt", "2").Add("a<b>.txt", "3"));
    engine_.FilesList = {engine_.EntryName(0)};
    EXPECT_EQ(engine_.ExtractSelected(), 2);
    fs::remove_all(out_);
    EXPECT_EQ(engine_.ExtractEntry(2), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadFile(out_ + "/a<b>.txt"), "3");
}

TEST_F(ExtractTest, SameNameTwiceAsksBeforeReplacing) {
    Prepare(ZipBuilder().Add("same.txt", "first").Add("sub/x", "").Add("same.txt", "second"));
    engine_.FilesList = {"same.txt"};
    ui_->answerMessageBox(platform::IDNO);
    EXPECT_EQ(engine_.ExtractSelected(), 1);
    EXPECT_EQ(ReadFile(out_ + "/same.txt"), "first");
    ASSERT_EQ(ui_->events().size(), 1u);
    EXPECT_EQ(ui_->events()[0].title, "File Exists Alert");
    EXPECT_EQ(ui_->events()[0].text, "Replace existing file same.txt?");
    EXPECT_EQ(ui_->events()[0].flags, platform::MB_YESNO);
    EXPECT_EQ(ui_->events()[0].owner, 0u);
    ui_->clear();
    ui_->answerMessageBox(platform::IDYES);
    ui_->answerMessageBox(platform::IDYES);
    EXPECT_EQ(engine_.ExtractSelected(), 2);
    EXPECT_EQ(ReadFile(out_ + "/same.txt"), "second");
    // Never and Always do not ask.
    ui_->clear();
    engine_.OverwriteMode = TOverwriteMode::Never;
    EXPECT_EQ(engine_.ExtractSelected(), 0);
    engine_.OverwriteMode = TOverwriteMode::Always;
    EXPECT_EQ(engine_.ExtractSelected(), 2);
    EXPECT_TRUE(ui_->events().empty());
}

// Failures that leave no file behind: a CRC mismatch, data cut short by
// the end of the archive, an unknown method, a missing password.
TEST_F(ExtractTest, FailedEntriesLeaveNoFile) {
    ZipTestEntry badCrc, cut, method, locked;
    badCrc.name = "crc.txt", badCrc.data = "data", badCrc.badCrc = true;
    method.name = "m.txt", method.data = "zz", method.method = 99;
    locked.name = "lock.txt", locked.data = std::string(12, 'k') + "x", locked.flags = 1;
    Prepare(ZipBuilder().Add(badCrc).Add(method).Add(locked));
    engine_.DoAll = true;
    EXPECT_EQ(engine_.ExtractSelected(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Zip Error: Неизвестный метод сжатия"});
    EXPECT_FALSE(fs::exists(out_ + "/crc.txt"));
    EXPECT_FALSE(fs::exists(out_ + "/m.txt"));
    EXPECT_FALSE(fs::exists(out_ + "/lock.txt"));

    cut.name = "cut.txt", cut.data = std::string(40000, 'c'), cut.compressedSizeDelta = 100000;
    Prepare(ZipBuilder().Add(cut), "cut.zip");
    engine_.DoAll = true;
    ExpectRaises<EFatalUnzipError>([&] { engine_.ExtractSelected(); }, "Premature end of file reached");
    EXPECT_FALSE(fs::exists(out_ + "/cut.txt"));
}

// More data than the stored size: the entry fails, the next one goes on.
TEST_F(ExtractTest, LargerThanStoredSizeIsCaughtPerEntry) {
    ZipTestEntry longer;
    longer.name = "long.txt", longer.data = "12345";
    Prepare(ZipBuilder().Add(longer).Add("next.txt", "n"));
    // The central header claims 4 uncompressed bytes for 5 stored ones.
    std::string bytes = ReadFile(dir_ + "/a.zip");
    const size_t central = bytes.find("long.txt", bytes.find("PK\x01\x02"));
    bytes[central - 46 + 24] = 4;
    WriteFile(dir_ + "/b.zip", bytes);
    engine_.SetZipName(dir_ + "/b.zip");
    engine_.DoAll = true;
    EXPECT_EQ(engine_.ExtractSelected(), 1);
    EXPECT_FALSE(fs::exists(out_ + "/long.txt"));
    EXPECT_EQ(ReadFile(out_ + "/next.txt"), "n");
}

// Stored names that try to leave the destination, with and without the
// stored folders: nothing is written outside it.
TEST_F(ExtractTest, HostileNamesStayInside) {
    const char* names[] = {"../up.txt",     "..\\up2.txt",         "a/../../up3.txt", "/abs.txt",
                           "\\abs2.txt",    "C:\\drive.txt",       "C:drive2.txt",    "\\\\server\\share\\unc.txt",
                           "//server/share/unc2.txt", "\\\\?\\C:\\long.txt", " .. /blank.txt", "sub/./../ok.txt"};
    ZipBuilder archive;
    for (const char* n : names) archive.Add(n, n);
    // A NUL byte would end the path at the system call, after "..".
    const std::string nul("..\0up4.txt", 10);
    archive.Add(nul, "n");
    for (bool recreate : {false, true}) {
        fs::remove_all(out_);
        Prepare(archive, recreate ? "r.zip" : "f.zip");
        engine_.RecreateDirs = recreate;
        engine_.DoAll = true;
        engine_.OverwriteMode = TOverwriteMode::Always;
        std::vector<EntryOutcome> nulOutcomes;
        engine_.OnEntryDone = [&](const TZipHeaderInfo& entry, const std::string&, EntryOutcome outcome) {
            if (entry.Path().find('\0') != std::string::npos) nulOutcomes.push_back(outcome);
        };
        engine_.ExtractSelected();
        EXPECT_EQ(FilesOutsideDestination(), std::vector<std::string>{}) << recreate;
        EXPECT_TRUE(fs::exists(out_ + "/ok.txt")) << recreate;
        EXPECT_EQ(nulOutcomes, std::vector<EntryOutcome>{EntryOutcome::UnsafeName}) << recreate;
    }
}

// RecreateDirs with DoAll: folders come back, folder entries included.
TEST_F(ExtractTest, RecreateDirsKeepsFolders) {
    Prepare(ZipBuilder().Add("empty/", "").Add("a/b/c.txt", "abc").Add("top.txt", "t"));
    engine_.RecreateDirs = true;
    engine_.DoAll = true;
    EXPECT_EQ(engine_.ExtractSelected(), 2);
    EXPECT_TRUE(fs::is_directory(out_ + "/empty"));
    EXPECT_EQ(ReadFile(out_ + "/a/b/c.txt"), "abc");
    EXPECT_EQ(ReadFile(out_ + "/top.txt"), "t");
}

// The date rules compare the entry's stamp with the existing file's; a
// read-only file is replaced only with ReplaceReadOnly.
TEST_F(ExtractTest, DateRulesAndReadOnlyFiles) {
    Prepare(ZipBuilder().Add("d.txt", "entry of 2025"));
    engine_.FilesList = {"d.txt"};
    auto existing = [&](const char* stamp) {
        WriteFile(out_ + "/d.txt", "old");
        const std::string touch = std::string("touch -d '") + stamp + "' '" + out_ + "/d.txt'";
        ASSERT_EQ(std::system(touch.c_str()), 0);
    };
    struct Case { TOverwriteMode mode; const char* stamp; bool replaced; };
    const Case cases[] = {{TOverwriteMode::ifNewer, "2020-01-01", true}, {TOverwriteMode::ifNewer, "2030-01-01", false},
                          {TOverwriteMode::ifOlder, "2020-01-01", false}, {TOverwriteMode::ifOlder, "2030-01-01", true}};
    fs::create_directories(out_);
    for (const auto& c : cases) {
        existing(c.stamp);
        engine_.OverwriteMode = c.mode;
        EXPECT_EQ(engine_.ExtractSelected(), c.replaced ? 1 : 0) << c.stamp;
        EXPECT_EQ(ReadFile(out_ + "/d.txt"), c.replaced ? "entry of 2025" : "old") << c.stamp;
    }
    engine_.OverwriteMode = TOverwriteMode::Always;
    WriteFile(out_ + "/d.txt", "old");
    platform::SetFileAttributes(out_ + "/d.txt", platform::FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(engine_.ExtractSelected(), 0);
    EXPECT_EQ(ReadFile(out_ + "/d.txt"), "old");
    engine_.ReplaceReadOnly = true;
    EXPECT_EQ(engine_.ExtractSelected(), 1);
    EXPECT_EQ(ReadFile(out_ + "/d.txt"), "entry of 2025");
}

// The directory is kept while the archive is unchanged and read again
// before extracting once its modification time changes.
TEST_F(ExtractTest, ChangedArchiveIsReadAgain) {
    Prepare(ZipBuilder().Add("v.txt", "one"));
    engine_.FilesList = {"v.txt"};
    ZipBuilder().Add("pad.txt", "p").Add("v.txt", "two").Write(dir_ + "/a.zip");
    const std::string touch = "touch -d '2001-02-03' '" + dir_ + "/a.zip'";
    ASSERT_EQ(std::system(touch.c_str()), 0);
    engine_.OverwriteMode = TOverwriteMode::Always;
    EXPECT_EQ(engine_.ExtractSelected(), 1);
    EXPECT_EQ(ReadFile(out_ + "/v.txt"), "two");
    EXPECT_EQ(engine_.Count(), 2);
}

// Damaged archives (seeded byte changes in the records and names) end in
// an engine exception or a result, never a crash, a hang or a file outside
// the destination.
TEST_F(ExtractTest, DamagedArchivesStayContained) {
    ZipTestEntry big;
    big.name = "z/big.bin", big.data = std::string(3000, 'b'), big.zip64 = true;
    const std::string original =
        ZipBuilder().Add("a/b.txt", "one").Add(big).Add("c/", "").Add("d.txt", "dd").Zip64End().Bytes();
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = original;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const size_t at = random() % bytes.size();
            const uint32_t kind = random() % 3;
            bytes[at] = kind == 0 ? static_cast<char>(random()) : kind == 1 ? '\xFF' : '.';
        }
        const std::string name = "m" + std::to_string(round) + ".zip";
        WriteFile(dir_ + "/" + name, bytes);
        TZipEngine engine;
        engine.SetZipName(dir_ + "/" + name);
        engine.SetDestDir(out_);
        engine.RecreateDirs = true;
        engine.DoAll = true;
        engine.OverwriteMode = TOverwriteMode::Always;
        engine.IncompleteZipMode = round % 2 ? TIncompleteZipMode::izAssumeBad : TIncompleteZipMode::izAssumeMulti;
        try {
            engine.ReadDirectory();
            engine.ExtractSelected();
        } catch (const platform::Exception&) {
        }
        fs::remove(dir_ + "/" + name);
    }
    EXPECT_EQ(FilesOutsideDestination(), std::vector<std::string>{});
}

// A set split by zip: NAME.z01, NAME.z02 ... beside NAME.zip, which holds
// the last part; entries cross the parts.
TEST_F(ExtractTest, SplitSetBesideTheZip) {
    std::string data;
    for (int i = 0; i < 150000; ++i) data += static_cast<char>((i * 7919) >> 3);
    fs::create_directories(dir_ + "/src");
    WriteFile(dir_ + "/src/r.bin", data);
    WriteFile(dir_ + "/src/s.txt", "small");
    const std::string command = "cd '" + dir_ + "/src' && zip -q -0 -s 64k ../split.zip r.bin s.txt";
    QOR_REQUIRE(std::system("command -v zip >/dev/null 2>&1") == 0, "zip is not installed");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(fs::exists(dir_ + "/split.z02"));
    engine_.SetZipName(dir_ + "/split.zip");
    engine_.SetDestDir(out_);
    engine_.DoAll = true;
    EXPECT_EQ(engine_.ExtractSelected(), 2);
    EXPECT_EQ(engine_.EndCentral().thisDisk, 2u);
    EXPECT_EQ(ReadFile(out_ + "/r.bin"), data);
    EXPECT_EQ(ReadFile(out_ + "/s.txt"), "small");
    // A missing part: the entry's data ends early.
    fs::remove(dir_ + "/split.z01");
    engine_.SetZipName(dir_ + "/split.zip");
    fs::remove_all(out_);
    EXPECT_THROW(engine_.ExtractSelected(), EFatalUnzipError);
    EXPECT_FALSE(fs::exists(out_ + "/r.bin"));
}

}  // namespace
}  // namespace qor::zip::test
