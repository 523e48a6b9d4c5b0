// The command exports of the shared library, loaded as a host loads it:
// Kelt and KeltW with their output buffers, KeltCheckArchive and
// KeltGetFileCount on real archives.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Kelt32J.h"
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

// Loads the library each time one is built and never unloads it. The static lambda runs once per
// process: it removes the registry file and sets QOR_REGISTRY before the first load.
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
        // Casts the exported symbol to the function pointer type T; each test ASSERTs the results
        // are non-null before calling them.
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
    // KeltGetFileCountA is only checked to be exported.
    ASSERT_TRUE(count && check && checkW && lib.get<CountProc>("KeltGetFileCountA"));
    const std::string m1 = (ArjFixtures() / "m1.arj").string();
    // m1.arj holds five members, the same five the listing test shows. stripped.arj gives 0, while
    // a file that is not an archive and an empty name give -1.
    EXPECT_EQ(count(m1.c_str()), 5);
    EXPECT_EQ(count((ArjFixtures() / "stripped.arj").string().c_str()), 0);
    EXPECT_EQ(count((ArjFixtures() / "MANIFEST.tsv").string().c_str()), -1);
    EXPECT_EQ(count(""), -1);
    // Per the notes below, mode 1 checks headers only and mode 2 also tests members. A path in
    // double quotes is accepted too.
    EXPECT_EQ(check(m1.c_str(), 2), 1);
    EXPECT_EQ(check(("\"" + m1 + "\"").c_str(), 0), 1);
    const std::string bad = (ArjFixtures() / "bad_data_crc.arj").string();
    EXPECT_EQ(check(bad.c_str(), 1), 1);  // headers only
    EXPECT_EQ(check(bad.c_str(), 2), 0);  // members tested
    EXPECT_EQ(check((ArjFixtures() / "bad_header_crc.arj").string().c_str(), 1), 0);
    // The wide variant takes the same path converted to UTF-16.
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
    // Filling with 'Z' shows any byte written past the size given.
    std::memset(small, 'Z', sizeof small);
    // A size of 10 leaves room for 9 characters and the NUL in small[0..9]; small[10] must still
    // be 'Z'.
    EXPECT_EQ(kelt(0, line.c_str(), small, 10), 0);
    EXPECT_EQ(std::string(small), "Processin");  // 9 bytes and a NUL
    EXPECT_EQ(small[10], 'Z');                   // nothing beyond the size given

    std::vector<char> big(65536);
    EXPECT_EQ(kelt(0, line.c_str(), big.data(), uint32_t(big.size())), 0);
    // With a large buffer the listing reaches its totals line.
    EXPECT_NE(std::string(big.data()).find("      5 files     336384    127628  37.9%"), std::string::npos);

    std::u16string wline = qor::platform::Utf8ToUtf16(line).value();
    std::vector<char16_t> wout(65536);
    EXPECT_EQ(keltW(0, wline.c_str(), wout.data(), uint32_t(wout.size())), 0);
    std::string back = qor::platform::Utf16ToUtf8(std::u16string(wout.data())).value();
    // The wide output, converted back to UTF-8, must match the narrow output byte for byte.
    EXPECT_EQ(back, std::string(big.data()));

    // A null command line returns a nonzero result code instead of crashing.
    EXPECT_EQ(kelt(0, nullptr, big.data(), uint32_t(big.size())), 0x804C);
    // 0x8029 is the result for a missing archive, the same code the later test pairs with "A ARJ
    // Archive not found". A null buffer with size 0 is accepted.
    EXPECT_EQ(kelt(0, ("x " + (ArjFixtures() / "nothing.arj").string() + " -hm").c_str(), nullptr, 0), 0x8029);
}

// The output text procedure gets every piece of text as it is written, far
// past the 65000 bytes between flushes, while the caller's buffer gets what
// it gets without one; the failures of the command are counted.
TEST(KeltLibrary, OutputProcAndCommandFailures) {
    Library lib;
    ASSERT_NE(lib.h, nullptr);
    auto kelt = lib.get<KeltProc>("Kelt");
    auto setOutput = lib.get<decltype(&KeltSetOutputProc)>("KeltSetOutputProc");
    auto failures = lib.get<decltype(&KeltGetCommandFailures)>("KeltGetCommandFailures");
    ASSERT_TRUE(kelt && setOutput && failures);

    // 3000 members, the one named bad.bin with a wrong CRC.
    kelt::testutil::ArchiveBuilder b;
    // 3000 one-byte stored members, then bad.bin, whose header claims CRC 0x12345678 over 100 'x'
    // bytes.
    b.Main();
    char name[32];
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(name, sizeof name, "member%05d.txt", i);
        b.Stored(name, {uint8_t('a' + i % 26)});
    }
    const std::vector<uint8_t> data(100, 'x');
    b.Header(kelt::testutil::ArchiveBuilder::Basic(0, 0, 0, 0, 0x56A51000, 100, 100, 0x12345678, "bad.bin"));
    b.Raw(data);
    const fs::path arc = b.Finish(fs::path(QOR_TEST_TMP) / "kelt-library-long.arj");
    // The line holds one pattern that matches nothing (missing.txt) and one invalid switch (-q),
    // besides the bad CRC.
    const std::string line = "t " + arc.string() + " missing.txt member*.txt bad.bin -hm -q";

    std::vector<char> plain(1 << 20, 'Z');
    ASSERT_EQ(kelt(0, line.c_str(), plain.data(), uint32_t(plain.size())), 0);
    const std::string withoutProc(plain.data());
    // The 1 MiB buffer still gets less than 66000 bytes: only what is gathered before the first
    // flush.
    EXPECT_LT(withoutProc.size(), 66000u);  // cut by the limit between flushes

    struct Collected {
        std::string text;
        int pieces = 0;
    } got;
    // The lambda captures nothing, so it converts to a plain function pointer; the Collected
    // object travels through param.
    auto collect = [](const char* text, DWORD length, void* param) {
        auto* c = static_cast<Collected*>(param);
        c->text.append(text, length);
        c->pieces++;
    };
    ASSERT_EQ(setOutput(collect, &got), 1);
    std::vector<char> buffer(1 << 20, 'Z');
    ASSERT_EQ(kelt(0, line.c_str(), buffer.data(), uint32_t(buffer.size())), 0);
    // Setting a procedure does not change what the caller's buffer gets.
    EXPECT_EQ(std::string(buffer.data()), withoutProc);
    EXPECT_GT(got.text.size(), 120000u);
    // 3001 members yield more than 6000 separate pieces of text.
    EXPECT_GT(got.pieces, 6000);
    EXPECT_EQ(got.text.find("invalid switch : '-q'\r\nProcessing archive: "), 0u) << got.text.substr(0, 200);
    EXPECT_NE(got.text.find("Testing    member02999.txt"), std::string::npos);
    EXPECT_NE(got.text.find("Testing    bad.bin                    CRC error!\r\n"), std::string::npos);
    EXPECT_NE(got.text.find(" 3001 file(s)\r\n\r\nFound     2 error(s)!\r\n"), std::string::npos)
        << got.text.substr(got.text.size() - 200);
    KeltCommandFailures f{};
    // One failure of each kind: bad.bin's CRC, the pattern missing.txt and the switch -q. A null
    // pointer gives 0.
    ASSERT_EQ(failures(&f), 1);
    EXPECT_EQ(f.dwMembers, 1u);
    EXPECT_EQ(f.dwPatterns, 1u);
    EXPECT_EQ(f.dwArguments, 1u);
    EXPECT_EQ(failures(nullptr), 0);

    // Without a buffer the procedure still gets the text; errors too.
    got = Collected{};
    // With no buffer at all, the error text for the missing archive still reaches the procedure.
    EXPECT_EQ(kelt(0, ("l " + (fs::path(QOR_TEST_TMP) / "none.arj").string() + " -hm").c_str(), nullptr, 0), 0x8029);
    EXPECT_NE(got.text.find("A ARJ Archive not found. (on KeltMain : 2)"), std::string::npos) << got.text;
    // A null procedure removes it, so the next run hands it no text.
    ASSERT_EQ(setOutput(nullptr, nullptr), 1);
    got = Collected{};
    EXPECT_EQ(kelt(0, line.c_str(), nullptr, 0), 0);
    EXPECT_TRUE(got.text.empty());
}

}  // namespace
