// The buffered stream and the bit reader: end of file, the byte routines,
// seeks, and the bit budget.
#include <numeric>

#include "bwt/archive_headers.h"
#include "bwt/bit_file.h"
#include "bwt_test_support.h"

namespace qor::bwt::test {
namespace {

class StreamTest : public ScratchTest {};

TEST_F(StreamTest, ExactMultipleOfTheBufferEndsWithoutLooping) {
    const std::string data(2 * TBitFile::kBufferSize, 'x');
    WriteFile(Path("f"), data);
    TBufferedFileStream s(Path("f"), fmOpenRead, TBitFile::kBufferSize);
    uint8_t b = 0;
    size_t n = 0;
    while (s.ReadByte(b)) ++n;
    EXPECT_EQ(n, data.size());
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(s.ReadByte(b));
}

TEST_F(StreamTest, RecordRoutinesCarryOnWithZerosAtTheEnd) {
    WriteFile(Path("f"), std::string("\x01\x02\x03\x04" "ab\0cd", 9));
    TBufferedFileStream s(Path("f"), fmOpenRead, 4);
    uint32_t v = 0;
    ReadDWord(s, v);
    EXPECT_EQ(v, 0x04030201u);
    std::string text = "<";
    ReadCString(s, text);
    EXPECT_EQ(text, "<ab");
    std::string tail;
    ReadCString(s, tail);
    EXPECT_EQ(tail, "cd");
    ReadDWord(s, v);
    EXPECT_EQ(v, 0u);
}

TEST_F(StreamTest, SeeksInsideAndOutsideTheBuffer) {
    std::string data;
    for (int i = 0; i < 64; ++i) data += char(i);
    WriteFile(Path("f"), data);
    TBufferedFileStream s(Path("f"), fmOpenRead, 16);
    uint8_t b = 0;
    s.ReadByte(b);  // buffer holds 0..15
    // Strictly inside: served from the buffer.
    EXPECT_EQ(s.SmartSeek(5, 0), 5);
    s.ReadByte(b);
    EXPECT_EQ(b, 5);
    // At the buffer's start, its last byte, before it and past it: the file.
    for (int target : {0, 15, 40, 3}) {
        EXPECT_EQ(s.SmartSeek(target, 0), target);
        s.ReadByte(b);
        EXPECT_EQ(b, target);
    }
    EXPECT_EQ(s.SmartSeek(2, 1), 6);
    EXPECT_THROW(s.SmartSeek(-100, 0), ESeekError);
}

// Bytes after bytes and seeks, over several refills and up to the end.
TEST_F(StreamTest, ReadThroughCarriesOnFromTheBytesAndSeeksBefore) {
    std::string data(100, '\0');
    std::iota(data.begin(), data.end(), '\0');
    WriteFile(Path("f"), data);
    TBufferedFileStream s(Path("f"), fmOpenRead, 16);
    uint8_t got[100] = {};
    ASSERT_EQ(s.ReadBytes(got, 2), 2);
    EXPECT_EQ(s.SmartSeek(5, 0), 5);  // inside the buffer
    ASSERT_EQ(s.ReadBytes(got, 1), 1);
    ASSERT_EQ(s.ReadThrough(got, 40), 40);  // bytes 6..45: three refills
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 40), data.substr(6, 40));
    EXPECT_EQ(s.BufferedPosition(), 46);
    EXPECT_EQ(s.SmartSeek(90, 0), 90);  // outside it
    EXPECT_EQ(s.ReadThrough(got, 40), 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 10), data.substr(90));
    EXPECT_EQ(s.ReadThrough(got, 1), 0);
}

TEST_F(StreamTest, WritingSeekFlushesPendingBytesFirst) {
    {
        TBufferedFileStream s(Path("f"), fmCreate, 16);
        s.WriteBytes("abcdef", 6);
        EXPECT_EQ(s.SmartSeek(2, 0), 2);
        s.WriteBytes("XY", 2);
    }
    EXPECT_EQ(ReadFile(Path("f")), "abXYef");
}

TEST_F(StreamTest, BitBudgetGivesTwentyZeroBytesThenRaises) {
    WriteFile(Path("f"), "\xA5\xFF\xFF\xFF");
    TBitFile f(Path("f"), fmOpenRead);
    f.SetByteLimit(1);
    EXPECT_EQ(f.ReadBits(4), 0xAu);
    EXPECT_EQ(f.ReadBits(4), 0x5u);
    for (int i = 0; i < TBitFile::kZeroSlack; ++i) ASSERT_EQ(f.ReadBits(8), 0u) << i;
    EXPECT_THROW(f.ReadBit(), EBitBudgetExceeded);
    // The zero bytes did not move the file: the next byte is the second.
    f.ResetBits();
    uint8_t b = 0;
    f.ReadByte(b);
    EXPECT_EQ(b, 0xFF);
}

TEST_F(StreamTest, PartialBitByteIsWrittenOnlyWhenWriting) {
    {
        TBitFile f(Path("w"), fmCreate);
        f.WriteBits(0x5, 3);
    }
    EXPECT_EQ(ReadFile(Path("w")), "\xA0");
    WriteFile(Path("r"), "\x80");
    {
        TBitFile f(Path("r"), fmOpenRead);
        f.WriteBit(true);
    }
    EXPECT_EQ(ReadFile(Path("r")), "\x80");
}

}  // namespace
}  // namespace qor::bwt::test
