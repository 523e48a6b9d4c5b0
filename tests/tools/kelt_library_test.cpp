// The command exports of the shared library, loaded as a host loads it:
// Kelt and KeltW with their output buffers, KeltCheckArchive and
// KeltGetFileCount on real archives.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "arjlib/engine/testutil/arj_archives.h"
#include "qor/platform/codepage.h"
#include "qor/platform/process.h"

namespace {

namespace fs = std::filesystem;
using kelt::testutil::ArjFixtures;

using KeltProc = int (*)(uintptr_t, const char*, char*, uint32_t);
using KeltWProc = int (*)(uintptr_t, const char16_t*, char16_t*, uint32_t);
using CheckProc = int (*)(const char*, int);
using CheckWProc = int (*)(const char16_t*, int);
using CountProc = int (*)(const char*);

struct Library {
    qor::platform::LibraryHandle h = nullptr;
    Library() {
        static const bool env = [] {
            fs::path reg = fs::path(QOR_TEST_TMP) / "kelt-library-registry.ini";
            fs::create_directories(reg.parent_path());
            fs::remove(reg);
            setenv("QOR_REGISTRY", reg.c_str(), 1);
            return true;
        }();
        (void)env;
        h = qor::platform::LoadLibrary(std::string(QOR_BIN_DIR) + "/somelibs/Kelt32J.DLL");
    }
    template <class T>
    T get(const char* name) {
        return reinterpret_cast<T>(qor::platform::GetProcAddress(h, name));
    }
};

TEST(KeltLibrary, FileCountAndArchiveCheck) {
    KELT_REQUIRE_ARJ_FIXTURES();
    Library lib;
    ASSERT_NE(lib.h, nullptr) << qor::platform::LastLibraryError();
    auto count = lib.get<CountProc>("KeltGetFileCount");
    auto check = lib.get<CheckProc>("KeltCheckArchive");
    auto checkW = lib.get<CheckWProc>("KeltCheckArchiveW");
    ASSERT_TRUE(count && check && checkW && lib.get<CountProc>("KeltGetFileCountA"));
    const std::string m1 = (ArjFixtures() / "m1.arj").string();
    EXPECT_EQ(count(m1.c_str()), 5);
    EXPECT_EQ(count((ArjFixtures() / "stripped.arj").string().c_str()), 0);
    EXPECT_EQ(count((ArjFixtures() / "MANIFEST.tsv").string().c_str()), -1);
    EXPECT_EQ(count(""), -1);
    EXPECT_EQ(check(m1.c_str(), 2), 1);
    EXPECT_EQ(check(("\"" + m1 + "\"").c_str(), 0), 1);
    const std::string bad = (ArjFixtures() / "bad_data_crc.arj").string();
    EXPECT_EQ(check(bad.c_str(), 1), 1);  // headers only
    EXPECT_EQ(check(bad.c_str(), 2), 0);  // members tested
    EXPECT_EQ(check((ArjFixtures() / "bad_header_crc.arj").string().c_str(), 1), 0);
    std::u16string wide = qor::platform::Utf8ToUtf16(m1).value();
    EXPECT_EQ(checkW(wide.c_str(), 1), 1);
}

TEST(KeltLibrary, OutputBuffersNeverOverflow) {
    KELT_REQUIRE_ARJ_FIXTURES();
    Library lib;
    ASSERT_NE(lib.h, nullptr);
    auto kelt = lib.get<KeltProc>("Kelt");
    auto keltW = lib.get<KeltWProc>("KeltW");
    ASSERT_TRUE(kelt && keltW && lib.get<KeltProc>("KeltA"));
    const std::string line = "l " + (ArjFixtures() / "m1.arj").string();

    char small[16];
    std::memset(small, 'Z', sizeof small);
    EXPECT_EQ(kelt(0, line.c_str(), small, 10), 0);
    EXPECT_EQ(std::string(small), "Processin");  // 9 bytes and a NUL
    EXPECT_EQ(small[10], 'Z');                   // nothing beyond the size given

    std::vector<char> big(65536);
    EXPECT_EQ(kelt(0, line.c_str(), big.data(), uint32_t(big.size())), 0);
    EXPECT_NE(std::string(big.data()).find("      5 files     336384    127628  37.9%"), std::string::npos);

    std::u16string wline = qor::platform::Utf8ToUtf16(line).value();
    std::vector<char16_t> wout(65536);
    EXPECT_EQ(keltW(0, wline.c_str(), wout.data(), uint32_t(wout.size())), 0);
    std::string back = qor::platform::Utf16ToUtf8(std::u16string(wout.data())).value();
    EXPECT_EQ(back, std::string(big.data()));

    EXPECT_EQ(kelt(0, nullptr, big.data(), uint32_t(big.size())), 0x804C);
    EXPECT_EQ(kelt(0, ("x " + (ArjFixtures() / "nothing.arj").string() + " -hm").c_str(), nullptr, 0), 0x8029);
}

}  // namespace
