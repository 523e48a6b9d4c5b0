// The archive check by name (KeltCheckArchive in its three modes) and the
// member count (KeltGetFileCount), on the fixture archives.
#include <gtest/gtest.h>

#include "arjlib/api/testutil/kelt_host.h"

namespace {

namespace fs = std::filesystem;

struct CheckRow {
    const char* archive;
    int mode0, mode1, mode2;  // KeltCheckArchive results
    int count;                // KeltGetFileCount
};

TEST(ArchiveCheck, ModesAndCountsOfFixtures) {
    KELT_HOST_REQUIRE_FIXTURES();
    KELT_HOST_LOAD(k);
    const std::vector<CheckRow> rows = {
        {"m1.arj", 1, 1, 1, 5},
        {"bad_data_crc.arj", 1, 1, 0, 3},     // data tested only in mode 2
        {"bad_header_crc.arj", 0, 0, 0, -1},  // second header damaged
        {"stripped.arj", 1, 1, 1, 0},
        {"sfx20000.arj", 1, 1, 1, 2},
        {"sfx50000.arj", 0, 0, 0, -1},        // main header beyond the search
        {"no_end.arj", 1, 0, 0, -1},          // mode 0 stops after three headers
        {"paths.arj", 1, 1, 0, 10},           // folder entries are unsupported members
    };
    for (const CheckRow& r : rows) {
        SCOPED_TRACE(r.archive);
        const std::string path = (kelt_host::ArjFixtures() / r.archive).string();
        EXPECT_EQ(k.KeltCheckArchive(path.c_str(), 0), r.mode0);
        EXPECT_EQ(k.KeltCheckArchive(path.c_str(), 1), r.mode1);
        EXPECT_EQ(k.KeltCheckArchive(path.c_str(), 2), r.mode2);
        EXPECT_EQ(k.KeltGetFileCount(path.c_str()), r.count);
        EXPECT_EQ(k.KeltGetRunning(), 0);
    }
}

TEST(ArchiveCheck, NotAnArchive) {
    KELT_HOST_LOAD(k);
    const fs::path dir = kelt_host::TempDir("check");
    kelt_host::WriteBytes(dir / "plain.arj", std::vector<uint8_t>(500, 'z'));
    EXPECT_EQ(k.KeltCheckArchive((dir / "plain.arj").c_str(), 1), 0);
    EXPECT_EQ(k.KeltGetFileCount((dir / "plain.arj").c_str()), -1);
    EXPECT_EQ(k.KeltGetFileCount((dir / "missing.arj").c_str()), -1);
    EXPECT_EQ(k.KeltCheckArchive("", 1), 0);
    EXPECT_EQ(k.KeltGetLastError(nullptr), KELT_ERROR_INVALID_VALUE);
}

}  // namespace
