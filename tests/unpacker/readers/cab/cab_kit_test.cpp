// The cabinet component over the cabinet library of the build: the wild
// cabinets listed and extracted byte for byte, the component's exceptions,
// and what extraction does to targets (exact path, overwrite, duplicates,
// date, time and attributes).
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

#include "cab/cab_exceptions.h"
#include "cab/cab_kit.h"
#include "cab/cabinet_library.h"
#include "qor/platform/break_signal.h"
#include "qor/platform/fs.h"
#include "testutil/cab_files.h"

namespace {

namespace fs = std::filesystem;
using namespace cab_files;
using qor::cab::TCabKit;

class CabKitTest : public ::testing::Test {
protected:
    // Runs once for the suite. TZ=UTC makes the time test's fixed epoch value independent of the
    // machine's zone. The component is pointed at the build's cabinet library.
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
        qor::cab::SetCabinetLibraryPath(std::string(QOR_BIN_DIR) + "/somelibs/cabinet.so");
    }
    // Each test gets a fresh temporary folder with a dest subfolder, where most targets are
    // written.
    void SetUp() override {
        root_ = TempFolder("cab-kit");
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "dest");
    }
    // Tests leave read-only files and folders behind, so owner permissions are added to the root
    // and every entry before remove_all deletes them.
    void TearDown() override {
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
        for (auto& e : fs::recursive_directory_iterator(root_))
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        fs::remove_all(root_);
    }
    void NeedGcab() {
        if (!HaveGcab()) GTEST_SKIP() << "gcab is not installed";
    }
    void NeedWild() {
        if (!fs::exists(WildFolder() / "MANIFEST.tsv")) GTEST_SKIP() << "no fixtures at " << WildFolder();
    }
    // With an empty name the path ends in a separator, the form used as BaseDirectory below.
    std::string Dest(const std::string& name = "") const { return (root_ / "dest" / name).string(); }
    fs::path root_;
};

TEST_F(CabKitTest, WildCabinetsListAndExtractEveryMemberToItsCrc) {
    NeedWild();
    const auto cabinets = WildCabinets();
    ASSERT_GE(cabinets.size(), 9u);
    for (const auto& [cabinet, members] : cabinets) {
        SCOPED_TRACE(cabinet);
        TCabKit kit;
        kit.OpenCabinet((WildFolder() / cabinet).string());
        // The cabinet may hold more items than the manifest lists; only the listed ones are
        // checked.
        ASSERT_GE(kit.Count(), static_cast<int>(members.size()));
        // A cabinet that is not a "split-" piece, or is the first piece "split-1", has no previous
        // cabinet; every later piece must report hasprev.
        const bool first = cabinet.find("split-") == std::string::npos || cabinet.find("split-1") != std::string::npos;
        EXPECT_EQ(kit.Archive()->Info().hasprev != 0, !first);
        for (size_t i = 0; i < members.size(); ++i) {
            const auto& item = kit.Items(static_cast<int>(i));
            EXPECT_EQ(item.FileName, members[i].name);
            EXPECT_EQ(item.Size, members[i].size);
            EXPECT_EQ(item.Partial, members[i].fromPrevious) << item.FileName;
            // Partial items begin in the previous cabinet and cannot be extracted from this one
            // alone.
            if (item.Partial) continue;
            const std::string target = Dest("m" + std::to_string(i));
            kit.ExtractItem(static_cast<int>(i), target);
            // Contents are checked against the manifest's CRC-32 rather than stored copies.
            EXPECT_EQ(Crc32(ReadFile(target)), members[i].crc) << item.FileName;
        }
        kit.CloseCabinet();
        EXPECT_FALSE(kit.IsOpen());
        EXPECT_EQ(kit.FileName(), "");
    }
}

// One MSZIP folder of many 32 KB blocks holding three files that start and
// end inside blocks, each extracted alone. (Matches into earlier blocks are
// exercised by the wild cabinets: gcab compresses every block alone.)
TEST_F(CabKitTest, MszipFolderOfManyBlocksAndFiles) {
    NeedGcab();
    std::vector<std::pair<std::string, std::string>> files;
    // A fixed linear congruential generator makes the text the same on every run. One word in
    // about seven ends a line. The sizes are 150,000, 157,000 and 164,000 bytes, each spanning
    // several 32 KB blocks.
    uint32_t seed = 7;
    for (int f = 0; f < 3; ++f) {
        std::string text;
        while (text.size() < 150000u + f * 7000u) {
            seed = seed * 1103515245u + 12345u;
            text += "word" + std::to_string((seed >> 16) % 5000) + ((seed >> 8) % 7 ? " " : "\n");
        }
        files.emplace_back("f" + std::to_string(f) + ".txt", text);
    }
    const fs::path cab = MakeCab(root_, "m.cab", files, true);
    ASSERT_FALSE(cab.empty());
    TCabKit kit;
    kit.OpenCabinet(cab.string());
    // Out of order and with 2 repeated after the others, so an extraction cannot rely on where the
    // previous one stopped in the folder.
    for (int i : {2, 0, 1, 2}) {
        kit.ExtractItem(i, Dest("out"));
        EXPECT_TRUE(ReadFile(Dest("out")) == files[static_cast<size_t>(i)].second) << i;
    }
}

TEST_F(CabKitTest, StoredFolderAndNewNameLeaveExactlyNewName) {
    NeedGcab();
    const fs::path cab = MakeCab(root_, "f.cab", {{"dir1/file1", "first file\n"}, {"b.txt", "b\n"}}, true);
    ASSERT_FALSE(cab.empty());
    TCabKit kit;
    // No options: the stored path is not restored and no folders are created.
    kit.ExtractOptions = 0;
    kit.BaseDirectory = Dest() + "\\";
    kit.OpenCabinet(cab.string());
    // Stored names keep the cabinet's backslash separators.
    EXPECT_EQ(kit.Items(0).FileName, "dir1\\file1");
    kit.ExtractItem(0, Dest("renamed"));
    EXPECT_EQ(ReadFile(Dest("renamed")), "first file\n");
    // The dest folder holds exactly one entry, the renamed file; nothing is written under the
    // stored name.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "dest"), fs::directory_iterator()), 1);
    // Without a name: the stored file-name part under BaseDirectory, or the
    // whole stored path with eoRestorePath.
    kit.ExtractItem(0, "");
    EXPECT_TRUE(fs::exists(Dest("file1")));
    kit.ExtractOptions = qor::cab::eoRestorePath | qor::cab::eoCreateDirs;
    // The cabinet is opened again after the options change, as the missing-folder test also does.
    kit.OpenCabinet(cab.string());
    kit.ExtractItem(0, "");
    EXPECT_EQ(ReadFile(root_ / "dest" / "dir1" / "file1"), "first file\n");
}

TEST_F(CabKitTest, ExceptionsCarryTheirMessages) {
    NeedGcab();
    const fs::path cab = MakeCab(root_, "ok.cab", {{"a.txt", "a\n"}}, false);
    WriteFile(root_ / "text.cab", "this is not a cabinet, only text with the extension\n");
    struct Case {
        const char* what;
        std::function<void(TCabKit&)> run;
        std::string message;
    };
    // Each case runs on a fresh TCabKit, and the exception's message must match exactly.
    const std::vector<Case> cases = {
        {"not a cabinet", [&](TCabKit& k) { k.OpenCabinet((root_ / "text.cab").string()); },
         "Invalid file - not a cabinet file"},
        {"missing base directory",
         [&](TCabKit& k) {
             k.BaseDirectory = Dest("missing");
             k.OpenCabinet(cab.string());
         },
         "Directory does not exist"},
        {"extract without a cabinet", [&](TCabKit& k) { k.ExtractItem(0, Dest("x")); },
         "Archive does not exist - Filename is blank"},
        {"item outside the list",
         [&](TCabKit& k) {
             k.OpenCabinet(cab.string());
             (void)k.Items(1);
         },
         "List index out of bounds (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TCabKit kit;
        try {
            c.run(kit);
            // Reached only when the case raised nothing.
            ADD_FAILURE() << "no exception";
        } catch (const qor::platform::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(CabKitTest, MissingTargetFolderFailsSilentlyUnlessCreated) {
    NeedGcab();
    const fs::path cab = MakeCab(root_, "a.cab", {{"a.txt", "a\n"}}, true);
    TCabKit kit;
    std::string failure;
    // Failures are reported through this callback instead of being thrown, with the item and the
    // message.
    kit.OnItemFailure = [&](const qor::cab::TCabItem& item, const std::string& message) {
        failure = item.FileName + ": " + message;
    };
    kit.ExtractOptions = 0;
    kit.OpenCabinet(cab.string());
    // Without eoCreateDirs the missing folders are reported through the callback, nothing is
    // thrown and nothing is created.
    EXPECT_NO_THROW(kit.ExtractItem(0, Dest("no\\such\\a.txt")));
    EXPECT_EQ(failure, "a.txt: Directory does not exist");
    EXPECT_FALSE(fs::exists(root_ / "dest" / "no"));
    kit.ExtractOptions = qor::cab::eoCreateDirs;
    kit.OpenCabinet(cab.string());
    failure.clear();
    // With eoCreateDirs both missing folders are made and the backslashes in the target act as
    // folder separators.
    kit.ExtractItem(0, Dest("no\\such\\a.txt"));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFile(root_ / "dest" / "no" / "such" / "a.txt"), "a\n");
}

TEST_F(CabKitTest, OverwriteLeavesOnlyTheNewContent) {
    NeedGcab();
    const fs::path cab = MakeCab(root_, "a.cab", {{"a.txt", "new\n"}}, true);
    // The old file is far longer than the new 4 bytes, so any old tail left behind would show.
    WriteFile(Dest("a.txt"), std::string(5000, 'o'));
    TCabKit kit;
    kit.OpenCabinet(cab.string());
    kit.ExtractItem(0, Dest("a.txt"));
    EXPECT_EQ(ReadFile(Dest("a.txt")), "new\n");
}

TEST_F(CabKitTest, TwoFilesOfOneNameBothGoToTheTargetInTurn) {
    NeedGcab();
    const fs::path cab = MakeCab(root_, "d.cab", {{"a/x", "first\n"}, {"b/x", "second\n"}}, false);
    // Patch returns how many replacements it made; one rename gives both entries the same stored
    // name.
    ASSERT_EQ(Patch(cab, "b\\x", "a\\x"), 1);
    TCabKit kit;
    kit.OpenCabinet(cab.string());
    ASSERT_EQ(kit.Count(), 2);
    EXPECT_EQ(kit.Items(1).FileName, "a\\x");
    kit.ExtractItem(0, Dest("x"));
    // Extracting item 0 writes both entries of that name to the target in turn, and the second
    // one's content is what stays.
    EXPECT_EQ(ReadFile(Dest("x")), "second\n");
}

TEST_F(CabKitTest, FileGetsTheStoredDateTimeAndAttributes) {
    NeedGcab();
    WriteFile(root_ / "src" / "t.txt", "dated\n");
    // touch sets the modification time, read as UTC because of the suite's TZ setting.
    ASSERT_EQ(std::system(("touch -d '2001-02-03 04:05:06' '" + (root_ / "src" / "t.txt").string() + "'").c_str()), 0);
    const fs::path cab = root_ / "t.cab";
    // Running gcab inside src stores the name as plain t.txt, which the patch below looks for.
    ASSERT_EQ(std::system(("cd '" + (root_ / "src").string() + "' && gcab -c '" + cab.string() +
                           "' t.txt >/dev/null 2>&1").c_str()),
              0);
    // gcab stores the archive bit only; read-only and hidden are set here.
    ASSERT_EQ(Patch(cab, std::string("\x20\x00t.txt", 7), std::string("\x23\x00t.txt", 7)), 1);
    TCabKit kit;
    kit.OpenCabinet(cab.string());
    kit.ExtractItem(0, Dest("t.txt"));
    const auto times = qor::platform::GetFileTimes(Dest("t.txt"));
    ASSERT_TRUE(times);
    EXPECT_EQ(qor::platform::FileTimeToUnix(times->write), 981173106);  // 2001-02-03 04:05:06 UTC
    const uint32_t attributes = qor::platform::GetFileAttributes(Dest("t.txt"));
    EXPECT_TRUE(attributes & qor::platform::FILE_ATTRIBUTE_READONLY);
    // The mask also takes in bit 0x04, which must stay clear.
    EXPECT_EQ(attributes & 0x27, 0x23u) << std::hex << attributes;
}

// ExtractItem's result is the extraction's own: true only for a file written
// whole; a damaged block, Ctrl-C or a target that cannot be written gives
// false and leaves no partial file (cabinets of tests/data/cab/make_cabs.py).
TEST_F(CabKitTest, ExtractItemTellsWhetherTheFileWasWrittenWhole) {
    // before runs after the cabinet is opened, just ahead of the extraction.
    struct Case {
        const char* what;
        const char* cab;
        std::function<void()> before;
        bool written;
        std::string left;  // the target's content afterwards; "-" when absent
    };
    const std::string target = Dest("t");
    // The old content of a read-only target must survive the failed extraction.
    auto readOnlyOld = [&] {
        WriteFile(target, "old\n");
        fs::permissions(target, fs::perms::owner_read);
    };
    // Installs the break handler and raises SIGINT, so the extraction finds a break pending.
    auto breakKey = [] {
        qor::platform::CatchBreakSignal();
        std::raise(SIGINT);
    };
    const Case cases[] = {
        {"a whole file", "plain.cab", [] {}, true, "plain\n"},
        {"a damaged second block", "damaged.cab", [] {}, false, "-"},
        {"Ctrl-C", "big.cab", breakKey, false, "-"},
        {"a read-only target", "plain.cab", readOnlyOld, false, "old\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCabKit kit;
        int failures = 0;
        kit.OnItemFailure = [&](const qor::cab::TCabItem&, const std::string&) { ++failures; };
        kit.OpenCabinet(DataCab(c.cab).string());
        c.before();
        EXPECT_EQ(kit.ExtractItem(0, target), c.written);
        // Clears the break so the following cases are not stopped by it.
        qor::platform::ClearBreakSignal();
        // Each failed extraction is reported exactly once through OnItemFailure.
        EXPECT_EQ(failures, c.written ? 0 : 1);
        EXPECT_EQ(fs::exists(target) ? ReadFile(target) : "-", c.left);
        // Write permission is restored before removal, so the next case starts with no target.
        if (fs::exists(target)) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(target);
    }
}

// Entries over bytes that an earlier entry of the folder already uses are
// marked, and extraction refuses them: the second a.txt (17 bytes from 0)
// does not overwrite the first (12 bytes from 0).
TEST_F(CabKitTest, EntriesSharingDataAreMarkedAndRefused) {
    TCabKit kit;
    kit.OpenCabinet(DataCab("overlap.cab").string());
    ASSERT_EQ(kit.Count(), 5);
    std::vector<bool> shared;
    for (int i = 0; i < kit.Count(); ++i) shared.push_back(kit.Items(i).SharesData);
    // Entries 1, 2 and 4 lie over bytes an earlier entry already uses.
    EXPECT_EQ(shared, (std::vector<bool>{false, true, true, false, true}));
    EXPECT_TRUE(kit.ExtractItem(0, Dest("a.txt")));
    EXPECT_EQ(ReadFile(Dest("a.txt")), "shared data\n");
    // A refused entry returns false and leaves no file at its target.
    EXPECT_FALSE(kit.ExtractItem(1, Dest("b.txt")));
    EXPECT_FALSE(fs::exists(Dest("b.txt")));
    // An entry that shares nothing extracts normally after the refusal.
    EXPECT_TRUE(kit.ExtractItem(3, Dest("d.txt")));
    EXPECT_EQ(ReadFile(Dest("d.txt")), "else\n");
}

}  // namespace
