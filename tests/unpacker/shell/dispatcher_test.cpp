// UnpackArchive with recording engines: which engine a name reaches and how
// it is called, and every message the user sees for each outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "core/component_rows.h"
#include "core/dispatcher.h"
#include "core/messages.h"
#include "core/temp_dir.h"
#include "qor/platform/exception.h"
#include "unpacker/shell/testutil/scratch.h"

namespace qor {
namespace {

using testutil::WriteFile;

// Any handle value serves here; each recorded call is checked to carry exactly this value, so the
// dispatcher must pass the owner through unchanged.
constexpr platform::HWND kOwner = 77;

// One engine invocation as seen by the recording lambdas installed in SetUp, kept in call order in
// calls_.
struct Call {
    EngineId engine;
    platform::HWND owner;
    std::string archive, dest;
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testutil::MakeScratchDir();
        ASSERT_FALSE(dir_.empty());
        dest_ = dir_ + "/out";
        std::filesystem::create_directories(dest_);
        // The trailing backslash is deliberate: VeskRowSequenceAndGuard expects the Vesk work path
        // without it. TearDown clears the temp dir again, so later tests don't inherit this one.
        SetTempDir("/tmp/qor-temp\\");
        // Every outside row: record the call, write `produce_` if set, and
        // report `report_` as the member's name.
        for (const auto& row : RouteTable()) {
            // Only these three families get recorders. ZIP, Vesk and cabinet rows stay absent from
            // engines_.rows unless a test installs a fake component, which is why
            // EveryOutsideRowCallsItsEngine skips rows with no entry.
            if (row.family != EngineFamily::Outside && row.family != EngineFamily::Archiver &&
                row.family != EngineFamily::Ace)
                continue;
            const EngineId id = row.engine;
            // id is captured by value so each lambda reports its own row. produce_ is written
            // under dest_, not under the dest argument, so a reported name is found only when a
            // test unpacks into dest_.
            engines_.rows[id] = [this, id](platform::HWND owner, const std::string& archive,
                                              const std::string& dest) {
                calls_.push_back({id, owner, archive, dest});
                if (!produce_.empty()) WriteFile(dest_ + "/" + produce_, "data");
                return report_;
            };
        }
    }
    void TearDown() override {
        SetTempDir({});
        std::filesystem::remove_all(dir_);
    }

    // firstName starts as "stale", so an empty result shows that UnpackArchive cleared it on
    // failure rather than leaving the old value.
    std::string Unpack(const std::string& archive, const std::string& dest) {
        std::string firstName = "stale";
        UnpackArchive(engines_, kOwner, archive, dest, firstName);
        return firstName;
    }

    // Collects every message box the dispatcher raises; tests read them back through boxTexts,
    // boxCaptions and ui().events().
    testutil::ScriptedUiScope ui_;
    Engines engines_;
    std::vector<Call> calls_;
    std::string produce_, report_;
    std::string dir_, dest_;
};

// Each outside row gets the archive path, the destination ending in one
// backslash and the owner window; nothing else is called.
TEST_F(DispatcherTest, EveryOutsideRowCallsItsEngine) {
    for (const auto& row : RouteTable()) {
        if (engines_.rows.count(row.engine) == 0) continue;
        for (auto extension : row.extensions) {
            calls_.clear();
            // For the extension ".rar" this gives dir_/A.rar. The file need not exist, because the
            // recorders never open it.
            const std::string archive = dir_ + "/A" + std::string(extension);
            Unpack(archive, dest_);
            ASSERT_EQ(calls_.size(), 1u) << extension;
            EXPECT_EQ(calls_[0].engine, row.engine) << extension;
            EXPECT_EQ(calls_[0].archive, archive);
            EXPECT_EQ(calls_[0].dest, dest_ + "\\");
            EXPECT_EQ(calls_[0].owner, kOwner);
        }
    }
}

TEST_F(DispatcherTest, DestinationEndsInOneBackslash) {
    struct Case { std::string given, passed; };
    // A bare folder, one already ending in a backslash, and one ending in a forward slash all
    // arrive with exactly one backslash. The slash is replaced, not kept with a backslash after
    // it.
    const Case cases[] = {{dest_, dest_ + "\\"}, {dest_ + "\\", dest_ + "\\"}, {dest_ + "/", dest_ + "\\"}};
    for (const auto& c : cases) {
        calls_.clear();
        Unpack(dir_ + "/a.lzh", c.given);
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_EQ(calls_[0].dest, c.passed);
    }
}

TEST_F(DispatcherTest, SuccessNamesTheMember) {
    // The engine both writes and reports the same member, so the dispatcher finds the file it
    // names and shows the success box.
    produce_ = report_ = "FIRST.TXT";
    EXPECT_EQ(Unpack(dir_ + "/pack.ARJ", dest_), "FIRST.TXT");
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>{"Ура! Получилось! Вроде бы.\rФайл: FIRST.TXT"});
    EXPECT_EQ(ui_.boxCaptions(), std::vector<std::string>{"[-QOR-]"});
    EXPECT_EQ(ui_.ui().events()[0].flags, platform::MB_OK);
}

TEST_F(DispatcherTest, FailureNamesTheArchive) {
    const std::string archive = dir_ + "/pack.tgz";
    const std::string failure = "VeskUnpack: \rНе удалось распаковать файл: \r" + archive;
    // The engine reports nothing; then a name whose file is not there; then
    // a name that is a folder.
    EXPECT_EQ(Unpack(archive, dest_), "");
    report_ = "MISSING.TXT";
    EXPECT_EQ(Unpack(archive, dest_), "");
    std::filesystem::create_directories(dest_ + "/sub");
    report_ = "sub";
    EXPECT_EQ(Unpack(archive, dest_), "");
    // Each of the three runs shows the same single failure box, naming the archive rather than the
    // member.
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>(3, failure));
}

TEST_F(DispatcherTest, UnknownFormatThenFailure) {
    // An unknown extension, no extension at all, and ".bak" after ".rar". The last case shows that
    // only the final extension chooses the row.
    for (const std::string name : {"some.unknown", "noext", "a.rar.bak"}) {
        ui_.ui().clear();
        calls_.clear();
        const std::string archive = dir_ + "/" + name;
        EXPECT_EQ(Unpack(archive, dest_), "");
        EXPECT_TRUE(calls_.empty());
        EXPECT_EQ(ui_.boxTexts(), (std::vector<std::string>{
                                      "Не пойму, что за формат файла?",
                                      "VeskUnpack: \rНе удалось распаковать файл: \r" + archive}));
        EXPECT_EQ(ui_.boxCaptions(), std::vector<std::string>(2, "[-QOR-]"));
    }
}

// A row whose engine is not there (its library could not be bound, or it
// has not been built) fails with the failure message, ACE included.
TEST_F(DispatcherTest, MissingEngineFailsOnlyItsRows) {
    // Erasing a row's entry makes its engine absent for the dispatcher, as if it had never been
    // bound.
    engines_.rows.erase(EngineId::Unrar);
    engines_.rows.erase(EngineId::UnAceV2);
    // The zip, vesklib and cab rows have no component installed in this fixture either, so they
    // fail with the same single box as the two erased rows.
    for (const std::string name : {"a.rar", "a.ace", "a.zip", "a.vesklib", "a.cab"}) {
        ui_.ui().clear();
        const std::string archive = dir_ + "/" + name;
        EXPECT_EQ(Unpack(archive, dest_), "");
        EXPECT_EQ(ui_.boxTexts(),
                  std::vector<std::string>{"VeskUnpack: \rНе удалось распаковать файл: \r" + archive})
            << name;
    }
    // The 7z row still reaches its recorder, so only the rows without an engine are affected.
    produce_ = report_ = "x.txt";
    EXPECT_EQ(Unpack(dir_ + "/a.7z", dest_), "x.txt");
}

// An ACE engine that reports nothing shows no box at all. A successful ACE run still shows exactly
// one box, the success message.
TEST_F(DispatcherTest, AceFailureIsSilent) {
    EXPECT_EQ(Unpack(dir_ + "/a.ace", dest_), "");
    EXPECT_TRUE(ui_.boxTexts().empty());
    produce_ = report_ = "m.txt";
    EXPECT_EQ(Unpack(dir_ + "/a.ace", dest_), "m.txt");
    EXPECT_EQ(ui_.boxTexts().size(), 1u);
}

// A ZIP component that records what it is told and can fail on demand.
class FakeZip : public ZipComponent {
public:
    // Ordered record of every call, compared whole against the expected sequence.
    std::vector<std::string> log;
    std::string entry = "z.txt";
    // The count ExtractEntry returns. Only the value 1 also writes the entry's file.
    int extracted = 1;
    bool throwOnEntry = false;
    std::string dest;
    void SetRecreateDirs(bool v) override { log.push_back(std::string("RecreateDirs=") + (v ? "1" : "0")); }
    void SetOEMConvert(OemConvert v) override {
        log.push_back(v == OemConvert::oemFlexible ? "OEMConvert=flexible" : "OEMConvert=other");
    }
    void SetZipName(const std::string& v) override { log.push_back("ZipName=" + v); }
    void SetDestDir(const std::string& v) override { dest = v; log.push_back("DestDir=" + v); }
    void ReadDirectory() override { log.push_back("ReadDirectory"); }
    std::string EntryName(int index) override {
        if (throwOnEntry) throw platform::EListError("List index out of bounds (" + std::to_string(index) + ")");
        log.push_back("EntryName " + std::to_string(index));
        return entry;
    }
    int FirstFileIndex() override {
        log.push_back("FirstFileIndex");
        return firstFile;
    }
    std::string LandingName(int index) override {
        log.push_back("LandingName " + std::to_string(index));
        return entry;
    }
    int ExtractEntry(int index) override {
        // existed records whether the entry was on disk when extraction began. The substr drops
        // the trailing backslash the dispatcher adds to the destination.
        log.push_back("ExtractEntry " + std::to_string(index) + " existed=" +
                      (std::filesystem::exists(std::filesystem::path(dest.substr(0, dest.size() - 1)) / entry) ? "1" : "0"));
        if (extracted == 1) WriteFile(dest.substr(0, dest.size() - 1) + "/" + entry, "new");
        return extracted;
    }
    // The default of 2 lets the log show one index flowing from FirstFileIndex into EntryName,
    // LandingName and ExtractEntry.
    int firstFile = 2;
};

TEST_F(DispatcherTest, ZipRowSequenceAndPreDelete) {
    FakeZip zip;
    engines_.rows[EngineId::ZipEngine] = ZipRow(zip);
    // An old z.txt is present beforehand; "existed=0" in the log then proves the dispatcher
    // deleted it before calling ExtractEntry.
    WriteFile(dest_ + "/z.txt", "old");
    const std::string archive = dir_ + "/a.ZIP";
    EXPECT_EQ(Unpack(archive, dest_), "z.txt");
    const std::vector<std::string> expected = {
        "RecreateDirs=0", "OEMConvert=flexible", "ZipName=" + archive, "DestDir=" + dest_ + "\\",
        "ReadDirectory", "FirstFileIndex", "EntryName 2", "LandingName 2",
        "ExtractEntry 2 existed=0"};
    EXPECT_EQ(zip.log, expected);
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>{"Ура! Получилось! Вроде бы.\rФайл: z.txt"});
}

// Zero files extracted: the old file was deleted first, so it cannot make
// the run look successful.
TEST_F(DispatcherTest, ZipExtractingNothingFails) {
    FakeZip zip;
    // With zero extracted, no new file is written, and the old one was already removed, so the run
    // fails.
    zip.extracted = 0;
    engines_.rows[EngineId::ZipEngine] = ZipRow(zip);
    WriteFile(dest_ + "/z.txt", "old");
    const std::string archive = dir_ + "/a.zip";
    EXPECT_EQ(Unpack(archive, dest_), "");
    EXPECT_EQ(ui_.boxTexts(),
              std::vector<std::string>{"VeskUnpack: \rНе удалось распаковать файл: \r" + archive});
}

TEST_F(DispatcherTest, GuardedErrorShowsOnlyTheErrorMessage) {
    FakeZip zip;
    zip.throwOnEntry = true;
    // EntryName(0) throws, and the error text carries that index into the guarded message, with
    // the archive path added.
    zip.firstFile = 0;
    engines_.rows[EngineId::ZipEngine] = ZipRow(zip);
    const std::string archive = dir_ + "/empty.zip";
    EXPECT_EQ(Unpack(archive, dest_), "");
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>{
                                  "Ошибка \"List index out of bounds (0)\" при обработке архива " + archive +
                                  ".\rПроверьте содержимое файла."});
}

class FakeVesk : public VeskComponent {
public:
    std::vector<std::string> log;
    bool throwOnOpen = false;
    std::string extractPath;
    void SetWorkPath(const std::string& v) override { log.push_back("WorkPath=" + v); }
    void Open(const std::string& v) override {
        // A throw from Open takes the guarded path, which shows "Ошибка ..." with the archive path
        // instead of the plain failure box.
        if (throwOnOpen) throw std::runtime_error("Signature wrong");
        log.push_back("Open " + v);
    }
    std::string FirstMemberName() override { return "v.txt"; }
    void SetExtractPath(const std::string& v) override { extractPath = v; log.push_back("ExtractPath=" + v); }
    void ExtractFirstFile() override {
        // The extract path ends in a backslash; dropping it yields the real folder to write v.txt
        // into.
        WriteFile(extractPath.substr(0, extractPath.size() - 1) + "/v.txt", "v");
        log.push_back("ExtractFirstFile");
    }
    void Close() override { log.push_back("Close"); }
};

TEST_F(DispatcherTest, VeskRowSequenceAndGuard) {
    FakeVesk vesk;
    engines_.rows[EngineId::VeskPack] = VeskRow(vesk);
    const std::string archive = dir_ + "/a.vesklib";
    EXPECT_EQ(Unpack(archive, dest_), "v.txt");
    // The temp dir reaches SetWorkPath without its trailing backslash. Close comes after the
    // extraction.
    EXPECT_EQ(vesk.log, (std::vector<std::string>{"WorkPath=/tmp/qor-temp", "Open " + archive,
                                                  "ExtractPath=" + dest_ + "\\", "ExtractFirstFile", "Close"}));
    ui_.ui().clear();
    vesk.throwOnOpen = true;
    EXPECT_EQ(Unpack(archive, dest_), "");
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>{"Ошибка \"Signature wrong\" при обработке архива " +
                                                       archive + ".\rПроверьте содержимое файла."});
}

class ThrowingCab : public CabComponent {
public:
    void SetTempDirectory(const std::string&) override {}
    void ClearPathOptions() override {}
    void SetBaseDirectory(const std::string&) override {}
    // Fails at the first real call, so nothing after OpenCabinet is reached.
    void OpenCabinet(const std::string&) override { throw platform::EFOpenError("Cannot open file"); }
    std::string ItemFileName(int) override { return {}; }
    bool ExtractItem(int, const std::string&) override { return false; }
    void CloseCabinet() override {}
};

// The cabinet row guards nothing: its error leaves the dispatcher with no
// message of the dispatcher's own.
TEST_F(DispatcherTest, UnguardedCabinetErrorLeavesTheCall) {
    ThrowingCab cab;
    engines_.rows[EngineId::Cab] = CabRow(cab);
    std::string firstName;
    // The exception leaves UnpackArchive unchanged in type, and no box is shown before it does.
    EXPECT_THROW(UnpackArchive(engines_, kOwner, dir_ + "/a.cab", dest_, firstName), platform::EFOpenError);
    EXPECT_TRUE(ui_.boxTexts().empty());
}

// A destination that does not exist yet is made before any engine runs,
// whichever row the archive takes; an unknown format makes nothing.
TEST_F(DispatcherTest, AMissingDestinationIsMadeForEveryRow) {
    // n counts every extension tried. The check of more than 20 afterwards keeps a short or empty
    // route table from passing this test.
    int n = 0;
    for (const auto& row : RouteTable()) {
        for (auto extension : row.extensions) {
            // Each extension gets its own folder, two levels deep, so the dispatcher must create
            // folders recursively.
            const std::string dest = dir_ + "/new" + std::to_string(++n) + "/deeper";
            std::string firstName;
            try {
                UnpackArchive(engines_, kOwner, dir_ + "/a" + std::string(extension), dest, firstName);
            } catch (const std::exception&) {
                // rows without a component here may raise; the folder is made before
            }
            EXPECT_TRUE(std::filesystem::is_directory(dest)) << extension;
        }
    }
    EXPECT_GT(n, 20);
    std::string firstName;
    // An unknown format is rejected before any folder is made, so the destination never appears.
    UnpackArchive(engines_, kOwner, dir_ + "/a.unknown", dir_ + "/never", firstName);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/never"));
}

}  // namespace
}  // namespace qor
