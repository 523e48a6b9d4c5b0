// What extracting a cabinet of many small files costs per file: the
// cabinet is read through the host's callbacks in large pieces (not a read
// and seeks per file entry), and a file whose stored attributes are the
// archive bit alone carries no extended attribute.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstdio>
#include <ctime>

#include "cab/cab_archive.h"
#include "cab/cab_kit.h"
#include "cab/cabinet_library.h"
#include "cab/fdi_callbacks.h"
#include "qor/platform/fs.h"
#include "testutil/cab_files.h"

namespace {

namespace fs = std::filesystem;
using namespace cab_files;
namespace fdi = qor::fdi;
namespace cb = qor::cab::callbacks;

constexpr int kFiles = 300;

// Counts the host's read and seek calls.
int calls = 0;
unsigned CountedRead(fdi::INT_PTR hf, void* buffer, unsigned size) {
    ++calls;
    return cb::Read(hf, buffer, size);
}
int32_t CountedSeek(fdi::INT_PTR hf, int32_t distance, int whence) {
    ++calls;
    return cb::Seek(hf, distance, whence);
}

struct Copy {
    fs::path dest;
    int closed = 0;
};

fdi::INT_PTR Notify(fdi::FDINOTIFICATIONTYPE type, fdi::FDINOTIFICATION* n) {
    auto& copy = *static_cast<Copy*>(n->pv);
    switch (type) {
    case fdi::fdintCOPY_FILE: {
        std::string path = (copy.dest / n->psz1).string();
        return cb::Open(path.data(), fdi::_O_WRONLY | fdi::_O_CREAT | fdi::_O_TRUNC | fdi::_O_BINARY, 0);
    }
    case fdi::fdintCLOSE_FILE_INFO:
        cb::Close(n->hf);
        ++copy.closed;
        return 1;
    default:
        return 0;
    }
}

class PerFileCostTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveGcab()) GTEST_SKIP() << "gcab is not installed";
        qor::cab::SetCabinetLibraryPath(std::string(QOR_BIN_DIR) + "/somelibs/cabinet.so");
        root_ = TempFolder("cab-cost");
        ASSERT_FALSE(root_.empty());
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%03d.txt", i);
            files.emplace_back(name, std::string(name) + " holds a line or two\n");
        }
        cab_ = MakeCab(root_, "many.cab", files, true);
        ASSERT_FALSE(cab_.empty());
        fs::create_directories(root_ / "dest");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_, cab_;
};

TEST_F(PerFileCostTest, TheCabinetIsReadInLargePieces) {
    auto& library = qor::cab::CabinetLibrary::Instance();
    ASSERT_TRUE(library.Load());
    fdi::ERF erf{};
    const fdi::HFDI hfdi =
        library.FDICreate(cb::Alloc, cb::Free, cb::Open, CountedRead, cb::Write, cb::Close, CountedSeek, 0, &erf);
    ASSERT_NE(hfdi, nullptr);
    Copy copy{root_ / "dest"};
    std::string name = cab_.filename().string(), folder = root_.string() + "/";
    calls = 0;
    const bool ok = library.FDICopy(hfdi, name.data(), folder.data(), 0, Notify, nullptr, &copy) != 0;
    library.FDIDestroy(hfdi);
    ASSERT_TRUE(ok) << erf.erfOper;
    EXPECT_EQ(copy.closed, kFiles);
    EXPECT_EQ(ReadFile(root_ / "dest" / "f123.txt"), "f123.txt holds a line or two\n");
    // A few calls for the whole cabinet, whatever the number of its files.
    EXPECT_LT(calls, kFiles / 10) << "read and seek calls";
}

TEST_F(PerFileCostTest, TheArchiveBitAloneStoresNoExtendedAttribute) {
    const fs::path probe = root_ / "probe";
    WriteFile(probe, "");
    if (setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user extended attributes here";
    // gcab stores the archive bit for every file; one gets hidden as well.
    ASSERT_EQ(Patch(cab_, std::string("\x20\x00" "f007.txt", 10), std::string("\x22\x00" "f007.txt", 10)), 1);
    qor::cab::TCabKit kit;
    kit.OpenCabinet(cab_.string());
    const fs::path dest = root_ / "dest";
    auto choose = [&](const std::string& stored) -> std::optional<std::string> { return (dest / stored).string(); };
    ASSERT_TRUE(kit.Archive()->Extract(choose, {}, {}));
    char word[32] = {};
    EXPECT_EQ(getxattr((dest / "f006.txt").c_str(), "user.DOSATTRIB", word, sizeof word), -1) << word;
    const ssize_t n = getxattr((dest / "f007.txt").c_str(), "user.DOSATTRIB", word, sizeof word - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(word, static_cast<size_t>(n)), "0x22");
    EXPECT_EQ(qor::platform::GetFileAttributes((dest / "f007.txt").string()) & 0x27, 0x22u);
}

}  // namespace
