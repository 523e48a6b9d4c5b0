// Archive handles with the stored setting AlwaysOpen 0: the archive file is
// open only inside each call, and every search resumes where the last one
// stopped. Its own process, since settings are read when the library loads.
#include <gtest/gtest.h>

#include "arjlib/api/testutil/kelt_host.h"
#include "qor/platform/registry.h"

namespace {

namespace fs = std::filesystem;

int OpenDescriptorsOf(const fs::path& path) {
    int count = 0;
    const std::string target = fs::canonical(path).string();
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        fs::path link = fs::read_symlink(entry.path(), ec);
        if (!ec && link.string() == target) ++count;
    }
    return count;
}

kelt_host::Library& LoadWithAlwaysOpenOff() {
    static bool prepared = [] {
        const fs::path reg = kelt_host::TempDir("always-open") / "registry.ini";
        setenv("QOR_REGISTRY", reg.c_str(), 1);
        return qor::platform::registry::SetDword("Software\\DazoduruZoz\\KELT32", "AlwaysOpen", 0);
    }();
    EXPECT_TRUE(prepared);
    return kelt_host::Load();
}

TEST(AlwaysOpenOff, SearchResumesAcrossCalls) {
    KELT_HOST_REQUIRE_FIXTURES();
    auto& k = LoadWithAlwaysOpenOff();
    ASSERT_NE(k.handle, nullptr) << k.error;
    const fs::path archive = kelt_host::ArjFixtures() / "m2.arj";
    HARC harc = k.KeltOpenArchive(0, archive.c_str(), 0);
    ASSERT_NE(harc, nullptr);
    EXPECT_EQ(OpenDescriptorsOf(archive), 0);
    std::vector<std::string> names;
    KeltMemberRecord rec;
    int rc = k.KeltFindFirst(harc, "*.*", &rec);
    for (; rc == 0; rc = k.KeltFindNext(harc, &rec)) {
        names.push_back(rec.szFileName);
        EXPECT_EQ(OpenDescriptorsOf(archive), 0);
        // The getters work from the handle without the file.
        EXPECT_EQ(uint32_t(k.KeltGetCRC(harc)), rec.dwCRC);
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(names, (std::vector<std::string>{"text.txt", "tables.bin", "noise.bin", "big.dat", "empty.txt"}));
    EXPECT_EQ(k.KeltGetArcCompressedSize(harc), 14323 + 4486 + 16384 + 94290);
    // A second search goes on from where the first ended.
    EXPECT_EQ(k.KeltFindFirst(harc, "*.*", &rec), -1);
    EXPECT_EQ(k.KeltCloseArchive(harc), 0);
    EXPECT_EQ(k.KeltGetRunning(), 0);
}

TEST(AlwaysOpenOff, TruncatedDataReportedWhenTheSearchGoesOn) {
    KELT_HOST_REQUIRE_FIXTURES();
    auto& k = LoadWithAlwaysOpenOff();
    ASSERT_NE(k.handle, nullptr) << k.error;
    const fs::path archive = kelt_host::ArjFixtures() / "truncated.arj";
    HARC harc = k.KeltOpenArchive(0, archive.c_str(), 0x00800000);  // -hm+: no message boxes
    ASSERT_NE(harc, nullptr);
    KeltMemberRecord rec;
    ASSERT_EQ(k.KeltFindFirst(harc, "gamma.txt", &rec), 0);
    EXPECT_EQ(rec.dwOriginalSize, 60000u);
    EXPECT_EQ(k.KeltFindNext(harc, &rec), KELT_ERROR_SET_POINT);
    EXPECT_EQ(k.KeltCloseArchive(harc), 0);
}

}  // namespace
