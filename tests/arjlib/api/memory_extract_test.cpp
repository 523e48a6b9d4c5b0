// Memory extraction through the public interface: data cut at the buffer's
// size, members concatenated with the last one's time stamp and attributes,
// argument errors, the busy rule, and the unsupported compression entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "arjlib/api/testutil/kelt_host.h"

namespace {

namespace fs = std::filesystem;

class MemoryExtract : public kelt_host::LoadedLibraryTest {
protected:
    std::string Fixture(const std::string& name) { return (kelt_host::ArjFixtures() / name).string(); }
    std::vector<uint8_t> Expected(const std::string& relative) {
        return kelt_host::ReadBytes(kelt_host::ArjFixtures() / relative);
    }
};

TEST_F(MemoryExtract, CutAtTheBufferSize) {
    auto& k = *lib_;
    const std::vector<uint8_t> source = Expected("expected/m3/tables.bin");
    ASSERT_EQ(source.size(), 50000u);
    // A buffer of 100 bytes and a member far larger: the first 100 bytes, no
    // error, nothing written past the buffer.
    std::vector<uint8_t> buffer(120, 0xCC);
    DWORD written = 0, stamp = 0;
    WORD attr = 0;
    const std::string cmd = "\"" + Fixture("m3.arj") + "\" tables.bin";
    EXPECT_EQ(k.KeltExtractMem(0, cmd.c_str(), buffer.data(), 100, &stamp, &attr, &written), 0);
    EXPECT_EQ(written, 100u);
    EXPECT_TRUE(std::equal(source.begin(), source.begin() + 100, buffer.begin()));
    EXPECT_EQ(buffer[100], 0xCC);
    EXPECT_EQ(stamp, 0x6464aa6eu);
    EXPECT_EQ(attr, 0x11a4);
    // A buffer as large as the member holds it whole, without a NUL after it.
    buffer.assign(50001, 0xCC);
    EXPECT_EQ(k.KeltExtractMem(0, cmd.c_str(), buffer.data(), 50001, nullptr, nullptr, &written), 0);
    EXPECT_EQ(written, 50000u);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), buffer.begin()));
    EXPECT_EQ(buffer[50000], 0xCC);
    EXPECT_EQ(k.KeltGetRunning(), 0);
}

// Two members selected: the first member's data followed by the second's;
// the time stamp and attributes are the second member's.
TEST_F(MemoryExtract, TwoMembersConcatenated) {
    KELT_HOST_REQUIRE_ARJ();
    auto& k = *lib_;
    const fs::path dir = kelt_host::TempDir("mem");
    std::vector<uint8_t> first(3000), second(5000);
    for (size_t i = 0; i < first.size(); ++i) first[i] = uint8_t(i * 7 + 1);
    for (size_t i = 0; i < second.size(); ++i) second[i] = uint8_t(i * 13 + 5);
    kelt_host::WriteBytes(dir / "a.bin", first);
    kelt_host::WriteBytes(dir / "b.bin", second);
    // Different times and modes, so the second member's are told apart.
    ASSERT_EQ(std::system(("touch -d '2011-03-04 05:06:08' '" + (dir / "a.bin").string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("touch -d '2019-10-11 12:13:14' '" + (dir / "b.bin").string() + "'").c_str()), 0);
    fs::permissions(dir / "b.bin", fs::perms::owner_read | fs::perms::group_read);
    ASSERT_TRUE(kelt_host::RunArj(dir, "a -m1 two.arj a.bin b.bin"));
    const std::vector<uint8_t> bytes = kelt_host::ReadBytes(dir / "two.arj");
    const auto headers = kelt_host::HeaderOffsets(bytes);
    ASSERT_EQ(headers.size(), 3u);
    const uint32_t secondStamp = kelt_host::Le32(&bytes[headers[2] + 4 + 8]);
    const uint16_t secondAttr = kelt_host::Le16(&bytes[headers[2] + 4 + 26]);
    ASSERT_NE(secondStamp, kelt_host::Le32(&bytes[headers[1] + 4 + 8]));

    std::vector<uint8_t> buffer(10000, 0);
    DWORD written = 0, stamp = 0;
    WORD attr = 0;
    const std::string cmd = (dir / "two.arj").string();
    EXPECT_EQ(k.KeltExtractMem(0, cmd.c_str(), buffer.data(), DWORD(buffer.size()), &stamp, &attr, &written), 0);
    ASSERT_EQ(written, 8000u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), buffer.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), buffer.begin() + 3000));
    EXPECT_EQ(stamp, secondStamp);
    EXPECT_EQ(attr, secondAttr);

    // The buffer ends inside the second member.
    std::fill(buffer.begin(), buffer.end(), 0);
    EXPECT_EQ(k.KeltExtractMem(0, cmd.c_str(), buffer.data(), 4000, nullptr, nullptr, &written), 0);
    EXPECT_EQ(written, 4000u);
    EXPECT_TRUE(std::equal(second.begin(), second.begin() + 1000, buffer.begin() + 3000));

    // The wide entry takes the same command line in UTF-16.
    const std::u16string wcmd = fs::path(cmd).u16string() + u" b.bin";
    std::fill(buffer.begin(), buffer.end(), 0);
    EXPECT_EQ(k.KeltExtractMemW(0, wcmd.c_str(), buffer.data(), DWORD(buffer.size()), nullptr, nullptr, &written), 0);
    EXPECT_EQ(written, 5000u);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), buffer.begin()));
}

// A stored member of several output-text buffers' worth (65,535 bytes each)
// comes back whole and unshifted: through command I into buffers that cut
// it, hold it exactly or leave room, and through the print command P.
TEST_F(MemoryExtract, StoredMemberAboveTheTextBufferByteForByte) {
    KELT_HOST_REQUIRE_ARJ();
    auto& k = *lib_;
    const fs::path dir = kelt_host::TempDir("mem-stored");
    std::vector<uint8_t> data(205000);
    uint32_t x = 12345;
    for (auto& b : data) b = uint8_t((x = x * 1103515245u + 12345u) >> 23);
    kelt_host::WriteBytes(dir / "big.bin", data);
    ASSERT_TRUE(kelt_host::RunArj(dir, "a -m0 stored.arj big.bin"));
    const std::string cmd = (dir / "stored.arj").string() + " big.bin";

    for (size_t size : {size_t(100), size_t(65535), size_t(100000), data.size(), size_t(300000)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> buffer(size + 16, 0xCC);
        DWORD written = 0;
        ASSERT_EQ(k.KeltExtractMem(0, cmd.c_str(), buffer.data(), DWORD(size), nullptr, nullptr, &written), 0);
        const size_t expect = std::min(size, data.size());
        ASSERT_EQ(written, expect);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + int64_t(expect), buffer.begin()));
        EXPECT_EQ(buffer[expect], 0xCC);
    }

    // P: the member's bytes, then the line end that ends the command.
    std::vector<char> out(data.size() + 64, 'X');
    ASSERT_EQ(k.Kelt(0, ("p " + cmd + " -hm").c_str(), out.data(), DWORD(out.size())), 0);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), reinterpret_cast<const uint8_t*>(out.data())));
    EXPECT_EQ(std::string(out.data() + data.size()), "\r\n");
}

TEST_F(MemoryExtract, ArgumentErrorsAndRefusals) {
    auto& k = *lib_;
    std::vector<uint8_t> buffer(64, 0xAB);
    DWORD written = 77;
    EXPECT_EQ(k.KeltExtractMem(0, "", buffer.data(), 64, nullptr, nullptr, &written), KELT_ERROR_NOT_FILENAME);
    EXPECT_EQ(k.KeltExtractMem(0, nullptr, buffer.data(), 64, nullptr, nullptr, &written), KELT_ERROR_NOT_FILENAME);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xAB));
    EXPECT_EQ(written, 77u);
    const std::string cmd = Fixture("m0.arj");
    EXPECT_EQ(k.KeltExtractMem(0, cmd.c_str(), nullptr, 64, nullptr, nullptr, nullptr), KELT_ERROR_INVALID_VALUE);
    EXPECT_EQ(k.KeltExtractMem(0, cmd.c_str(), buffer.data(), 0, nullptr, nullptr, nullptr), KELT_ERROR_INVALID_VALUE);
    // Refused while an archive is open.
    HARC harc = k.KeltOpenArchive(0, cmd.c_str(), 0);
    ASSERT_NE(harc, nullptr);
    EXPECT_EQ(k.KeltExtractMem(0, cmd.c_str(), buffer.data(), 64, nullptr, nullptr, nullptr),
              KELT_ERROR_ALREADY_RUNNING);
    EXPECT_EQ(k.KeltCloseArchive(harc), 0);
    // A missing archive is the engine's error.
    const std::string missing = (kelt_host::TempDir("mem-missing") / "none.arj").string();
    EXPECT_EQ(k.KeltExtractMem(0, (missing + " -hm+").c_str(), buffer.data(), 64, nullptr, nullptr, &written),
              KELT_ERROR_NOT_FIND_ARC_FILE);
    EXPECT_EQ(written, 0u);
}

TEST_F(MemoryExtract, CompressMemIsNotSupported) {
    auto& k = *lib_;
    uint8_t data[4] = {1, 2, 3, 4};
    DWORD size = 0;
    EXPECT_EQ(k.KeltCompressMem(0, "a.arj x", data, 4, nullptr, nullptr, &size), KELT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(k.KeltCompressMemW(0, nullptr, nullptr, 0, nullptr, nullptr, nullptr), KELT_ERROR_NOT_SUPPORT);
    DWORD sys = 0;
    EXPECT_EQ(k.KeltGetLastError(&sys), KELT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(sys, 50u);
}

}  // namespace
