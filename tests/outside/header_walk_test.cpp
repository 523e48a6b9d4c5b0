// unrar.dll and 7zip.wcx of the build, driven as their bindings drive them
// (open for extraction, read the first header, extract it into the
// destination as the binding passes it), on the RAR and 7z archives of the
// shared fixtures, a 7z archive made by 7z now, and stored names that try
// to leave the destination.
#include <archive.h>
#include <archive_entry.h>

#include <cstring>

#include "qor/platform/process.h"
#include "standin_fixture.h"
#include "unrar_api.h"
#include "wcxhead.h"

namespace qor::outside::test {
namespace {

using testutil::ReadFile;

// The entry points of one of the two libraries, resolved by name.
struct Library {
    platform::LibraryHandle handle = nullptr;
    void* Entry(const char* name) const { return handle ? platform::GetProcAddress(handle, name) : nullptr; }
};

Library Load(const char* file) {
    return {platform::LoadLibrary((fs::path(QOR_BIN_DIR) / "somelibs" / file).string())};
}

class HeaderWalk : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        rar_ = Load("unrar.dll");
        wcx_ = Load("7zip.wcx");
        if (!rar_.handle || !wcx_.handle) GTEST_SKIP() << "unrar.dll or 7zip.wcx is not built";
    }
    void TearDown() override {
        for (auto* lib : {&rar_, &wcx_})
            if (lib->handle) platform::FreeLibrary(lib->handle);
        StandinTest::TearDown();
    }
    // As the RAR binding: the folder as path, no name. Gives the open
    // result, the first header name and whether extraction succeeded.
    struct Outcome {
        uint32_t openResult = 99;
        std::string name;
        bool extracted = false;
    };
    Outcome ThroughRar(const std::string& archive) {
        auto open = reinterpret_cast<RarOpenArchiveFn>(rar_.Entry(RAR_ENTRY_OPEN_ARCHIVE));
        auto read = reinterpret_cast<RarReadHeaderFn>(rar_.Entry(RAR_ENTRY_READ_HEADER));
        auto process = reinterpret_cast<RarProcessFileFn>(rar_.Entry(RAR_ENTRY_PROCESS_FILE));
        auto close = reinterpret_cast<RarCloseArchiveFn>(rar_.Entry(RAR_ENTRY_CLOSE_ARCHIVE));
        Outcome o;
        char comment[256];
        RarOpenRecord record{};
        record.archiveName = archive.c_str();
        record.openMode = RAR_OPEN_EXTRACT;
        record.openResult = RAR_OPEN_RESULT_UNSET;
        record.commentBuffer = comment;
        record.commentBufferSize = 255;
        RarArchive handle = open(&record);
        o.openResult = record.openResult;
        if (!handle) return o;
        RarHeaderRecord header{};
        if (read(handle, &header) == 0) {
            o.name = header.memberName;
            const std::string folder = dest_ + "\\";
            o.extracted = process(handle, RAR_EXTRACT, folder.c_str(), nullptr) == 0;
        }
        close(handle);
        return o;
    }
    // As the 7z plug-in's binding: an empty path, the full target path as
    // name.
    Outcome ThroughWcx(const std::string& archive) {
        auto open = reinterpret_cast<WcxOpenArchiveFn>(wcx_.Entry(WCX_ENTRY_OPEN_ARCHIVE));
        auto read = reinterpret_cast<WcxReadHeaderFn>(wcx_.Entry(WCX_ENTRY_READ_HEADER));
        auto process = reinterpret_cast<WcxProcessFileFn>(wcx_.Entry(WCX_ENTRY_PROCESS_FILE));
        auto close = reinterpret_cast<WcxCloseArchiveFn>(wcx_.Entry(WCX_ENTRY_CLOSE_ARCHIVE));
        EXPECT_NE(wcx_.Entry(WCX_ENTRY_SET_PROCESS_DATA_PROC), nullptr);
        Outcome o;
        WcxOpenRecord record{};
        record.archiveName = archive.c_str();
        record.openMode = WCX_OPEN_EXTRACT;
        WcxArchive handle = open(&record);
        o.openResult = uint32_t(record.openResult);
        if (!handle) return o;
        WcxHeaderRecord header{};
        if (read(handle, &header) == 0) {
            o.name = header.memberName;
            const std::string target = dest_ + "\\" + o.name;
            o.extracted = process(handle, WCX_EXTRACT, "", target.c_str()) == 0;
        }
        close(handle);
        return o;
    }
    std::string Landed(const std::string& name) const {
        std::string path = dest_ + "/" + name;
        for (char& c : path)
            if (c == '\\') c = '/';
        return ReadFile(path);
    }
    Library rar_, wcx_;
};

TEST_F(HeaderWalk, WildArchivesGiveTheirFirstMember) {
    if (!fs::exists(WildFixtures() / "MANIFEST.tsv")) GTEST_SKIP() << "no fixtures in " << WildFixtures();
    struct Case {
        bool rar;
        const char* file;
        const char* name;
        size_t size;
    } cases[] = {
        {true, "rar/Rar4.rar", "exe\\test.exe", 45056},
        {true, "rar/Rar5.rar", "exe\\test.exe", 45056},
        {true, "rar/test_read_format_rar.rar", "test.txt", 20},
        {false, "7z/bla.7z", "test1.xml", 610},
        {false, "7z/7Zip.LZMA2.7z", "jpg\\test.jpg", 40372},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(dest_);
        fs::create_directories(dest_);
        const std::string path = (WildFixtures() / c.file).string();
        const Outcome o = c.rar ? ThroughRar(path) : ThroughWcx(path);
        EXPECT_EQ(o.openResult, 0u);
        EXPECT_EQ(o.name, c.name);
        EXPECT_TRUE(o.extracted);
        EXPECT_EQ(Landed(c.name).size(), c.size);
    }
}

TEST_F(HeaderWalk, SevenZipMadeNowAndFilesThatAreNoArchive) {
    if (!HaveTool("7z")) GTEST_SKIP() << "7z is not installed";
    fs::create_directories(dir_ + "/src/docs");
    testutil::WriteFile(dir_ + "/src/docs/a.txt", "made by 7z\n");
    ASSERT_TRUE(Shell("cd src && 7z a -bd ../made.7z docs/a.txt"));
    const Outcome o = ThroughWcx(dir_ + "/made.7z");
    EXPECT_EQ(o.name, "docs\\a.txt");
    EXPECT_TRUE(o.extracted);
    EXPECT_EQ(Landed("docs/a.txt"), "made by 7z\n");

    // Open results as the RAR binding shows them: a file no format knows,
    // and a file that is not there.
    testutil::WriteFile(dir_ + "/text.rar", "just some words, not an archive at all\n");
    EXPECT_EQ(ThroughRar(dir_ + "/text.rar").openResult, uint32_t(RAR_ERROR_BAD_ARCHIVE));
    EXPECT_EQ(ThroughRar(dir_ + "/absent.rar").openResult, uint32_t(RAR_ERROR_OPEN));
    EXPECT_EQ(ThroughWcx(dir_ + "/text.rar").openResult, 13u);
}

TEST_F(HeaderWalk, StoredNamesStayInsideTheDestination) {
    // A 7z archive written by libarchive (7z itself cleans such names),
    // one member per archive.
    const std::string token = fs::path(dir_).filename().string();
    struct Case {
        std::string stored;
        const char* landed;  // nullptr: refused
    } cases[] = {
        {"../up-" + token, nullptr},
        {"a/../../up-" + token, nullptr},
        {"/abs/in.txt", "abs/in.txt"},
        {"C:\\drv\\in.txt", "drv/in.txt"},
        {"...\\in.txt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string arc = dir_ + "/one.7z";
        archive* a = archive_write_new();
        archive_write_set_format_7zip(a);
        ASSERT_EQ(archive_write_open_filename(a, arc.c_str()), ARCHIVE_OK);
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, c.stored.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, 4);
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK);
        archive_write_data(a, "data", 4);
        archive_entry_free(e);
        archive_write_close(a);
        archive_write_free(a);
        for (bool rar : {true, false}) {
            fs::remove_all(dest_);
            fs::create_directories(dest_);
            const Outcome o = rar ? ThroughRar(arc) : ThroughWcx(arc);
            EXPECT_EQ(o.extracted, c.landed != nullptr) << (rar ? "unrar.dll" : "7zip.wcx");
            if (c.landed) {
                EXPECT_EQ(Landed(c.landed), "data");
            }
            EXPECT_EQ(DestTree().empty(), c.landed == nullptr) << DestTree();
            std::vector<std::string> beside;
            for (const auto& f : fs::directory_iterator(dir_)) beside.push_back(f.path().filename().string());
            std::sort(beside.begin(), beside.end());
            EXPECT_EQ(beside, (std::vector<std::string>{"dest", "one.7z"}));
            EXPECT_FALSE(fs::exists(fs::path(dir_).parent_path() / ("up-" + token)));
        }
        fs::remove(arc);
    }
}

// Archives of tests/data/standins (made by the scripts there): a member
// counts as extracted only when every check of its format passed, and a
// damaged one leaves no file. stored_damaged.rar is stored.rar with one
// byte of its first (stored) member changed, so only the member's CRC-32
// tells; deflate_damaged.tgz decodes to its end, to changed data, and only
// the CRC-32 of gzip's trailer tells.
TEST_F(HeaderWalk, DamagedMembersAreFailuresWithoutAFile) {
    const fs::path data = fs::path(QOR_TEST_DATA) / "standins";
    struct Case {
        const char* file;
        const char* name;
        bool intact;
    } cases[] = {
        {"stored.rar", "first.txt", true},
        {"stored_damaged.rar", "first.txt", false},
        {"deflate_damaged.tgz", "notes.txt", false},
    };
    for (const auto& c : cases) {
        for (bool rar : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (rar ? " unrar.dll" : " 7zip.wcx"));
            fs::remove_all(dest_);
            fs::create_directories(dest_);
            const Outcome o = rar ? ThroughRar((data / c.file).string()) : ThroughWcx((data / c.file).string());
            EXPECT_EQ(o.name, c.name);
            EXPECT_EQ(o.extracted, c.intact);
            EXPECT_EQ(DestTree(), c.intact ? std::string(c.name) + " " : "");
            if (c.intact) {
                std::string first;
                for (int i = 0; i < 3; ++i) first += "first member, stored\n";
                EXPECT_EQ(Landed(c.name), first);
            }
        }
    }
}

}  // namespace
}  // namespace qor::outside::test
