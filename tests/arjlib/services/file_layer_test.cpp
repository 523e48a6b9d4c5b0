/*
 * Tests the file layer. FileOpen turns a mode string into access, sharing and disposition and
 * returns a FileContext. FileRead, FileWrite, FileSeek, FileTell and FileReadInPlace all move one
 * position in that context, through either a buffered window or a mapped view. The FileLayer suite
 * runs each test twice, with mapping off and on, by passing the bool parameter to
 * SetFileLayerOptions. TearDown closes any contexts still open and restores the default options,
 * since both carry over from test to test. The tests check that buffered and direct writes
 * interleave without losing bytes, that reads and in-place loans cross window ends, that bad seeks
 * and arguments store a system error, and that a CallFrame closes the contexts opened inside it
 * unless they are kept.
 */
#include "services/file_layer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "frame/call_frame.h"
#include "frame/state.h"
#include "qor/platform/fs.h"
#include "arjlib/services/testutil/services_fixture.h"

namespace kelt {
namespace {

class FileLayer : public testing::ServicesTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The test parameter turns mapping on or off for this run.
        SetFileLayerOptions(GetParam(), false);
    }
    void TearDown() override {
        // Closes contexts that an early-returning ASSERT left open.
        CloseOpenFiles(0);
        SetFileLayerOptions(true, false);
        ServicesTest::TearDown();
    }
    std::vector<uint8_t> Pattern(size_t n) const {
        std::vector<uint8_t> v(n);
        // The i / 251 term breaks the 256-byte period of i * 7, so data shifted by a multiple of
        // 256 bytes does not compare equal.
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 251);
        return v;
    }
    std::vector<uint8_t> ReadBack(const std::string& name) const {
        std::ifstream in(NativePath(name), std::ios::binary);
        // Reads the file straight from disk, without the layer, to see what really reached it.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

class FileLookUps : public testing::ServicesTest {};

// A missing entry is told apart from a missing folder above it, except by
// the quick look-up; neither is stored as the last error.
TEST_F(FileLookUps, MissingEntryOrMissingFolder) {
    WriteFile("here", "abc");
    // A non-zero value that must still be there at the end, which shows look-ups never store their
    // error.
    State().LastSystemError = 7;
    struct Case { const char* path; bool quick; bool found; uint32_t error; };
    // The quick look-up reports 2 for "no\gone", the same as for a missing entry, where the full
    // look-up gives 3.
    const Case cases[] = {
        {"here", false, true, 0}, {"here", true, true, 0},
        {"gone", false, false, 2}, {"no\\gone", false, false, 3}, {"no\\gone", true, false, 2},
    };
    for (const Case& c : cases) {
        // 99 is overwritten even on success, where the error becomes 0.
        uint32_t error = 99;
        auto entry = FileLookUp(Path(c.path), c.quick, &error);
        EXPECT_EQ(entry.has_value(), c.found) << c.path;
        EXPECT_EQ(error, c.error) << c.path << c.quick;
        if (entry) {
            EXPECT_EQ(entry->size, 3u);
        }
    }
    EXPECT_EQ(State().LastSystemError, 7u);
}

TEST(FileMode, LettersGiveAccessSharingAndDisposition) {
    struct Case { const char* mode; uint32_t access; uint32_t disposition; bool sequential; };
    // A '+' gives read and write and drops the sequential-scan hint. 'c' with a plain 'w' gives
    // CREATE_NEW but OPEN_ALWAYS with '+'. 'o' gives OPEN_ALWAYS and 'e' gives OPEN_EXISTING. 'S'
    // drops the hint, and 'a' gives reading only.
    const Case cases[] = {
        {"rb", GENERIC_READ, OPEN_EXISTING, true},
        {"wb", GENERIC_WRITE, CREATE_ALWAYS, true},
        {"w+", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, false},
        {"r+", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, false},
        {"+w", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, false},
        {"wc", GENERIC_WRITE, CREATE_NEW, true},
        {"wc+", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, false},
        {"+c", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, false},
        {"ro", GENERIC_READ, OPEN_ALWAYS, true},
        {"woe", GENERIC_WRITE, OPEN_EXISTING, true},
        {"RS", GENERIC_READ, OPEN_EXISTING, false},
        {"ab", GENERIC_READ, OPEN_EXISTING, true},
    };
    for (const Case& c : cases) {
        FileOpenMode m = ParseFileMode(c.mode);
        EXPECT_EQ(m.access, c.access) << c.mode;
        EXPECT_EQ(m.disposition, c.disposition) << c.mode;
        EXPECT_EQ((m.flags & FILE_FLAG_SEQUENTIAL_SCAN) != 0, c.sequential) << c.mode;
    }
    // Read mode shares reading with others, while write mode shares nothing.
    EXPECT_EQ(ParseFileMode("rb").share, FILE_SHARE_READ);
    EXPECT_EQ(ParseFileMode("wb").share, 0u);
}

TEST_P(FileLayer, WrittenFileEndsAtExactlyTheBytesWritten) {
    // Crosses several buffered windows; the odd size shows any rounding up
    // to a window. Pieces of a decoder block, of the direct-write size and
    // above it alternate with small ones, so writes through the window and
    // writes straight to the file follow each other in every order.
    const size_t size = kFileMappedWindow + 300001;
    std::vector<uint8_t> data = Pattern(size);
    // "w+" opens for reading as well, so the same context can read the data back.
    FileContext* f = FileOpen(Path("out.bin"), "w+");
    ASSERT_TRUE(IsValidFile(f));
    EXPECT_FALSE(FileIsMapped(f));  // a written file never is, mapping on or off
    const size_t pieces[] = {26624, 70001, 5, kFileDirectWrite, kFileDirectWrite - 1, kFileBufferWindow + 3,
                             kFileDirectWriteMax + 11, 1};
    size_t written = 0;
    for (size_t at = 0, k = 0; at < size; ++k) {
        // Cycles through the piece sizes, and the last piece is cut to the bytes that remain.
        size_t n = std::min<size_t>(size - at, pieces[k % std::size(pieces)]);
        ASSERT_TRUE(FileWrite(f, data.data() + at, n, &written));
        ASSERT_EQ(written, n);
        at += n;
        // The position grows by exactly n, whether the bytes went through the window or straight
        // to the file.
        ASSERT_EQ(FileTell(f), static_cast<int64_t>(at));
    }
    EXPECT_EQ(FileLength(f), static_cast<int64_t>(size));
    // Read back through the same context before the close.
    ASSERT_EQ(FileSeek(f, 0, 0), 0);
    std::vector<uint8_t> back(size);
    size_t got = 0;
    ASSERT_TRUE(FileRead(f, back.data(), back.size(), &got));
    EXPECT_EQ(got, size);
    EXPECT_TRUE(back == data);
    EXPECT_EQ(FileClose(f), 0);
    // The file on disk is exactly as long as what was written, with no padding to a window.
    EXPECT_EQ(std::filesystem::file_size(NativePath("out.bin")), size);
    EXPECT_TRUE(ReadBack("out.bin") == data);
}

TEST_P(FileLayer, LargeWriteOverBytesStillInTheWindow) {
    // Bytes read into the window, then overwritten by a write large enough
    // to bypass the window: a later read must see the new bytes, not the
    // window's old copy.
    std::vector<uint8_t> data = Pattern(3 * kFileDirectWrite);
    FileContext* f = FileOpen(Path("over.bin"), "w+");
    ASSERT_TRUE(IsValidFile(f));
    ASSERT_TRUE(FileWrite(f, data.data(), data.size()));
    ASSERT_EQ(FileSeek(f, 0, 0), 0);
    uint8_t first[4] = {};
    // Afterwards the position is 4, and that is where the large write lands.
    ASSERT_TRUE(FileRead(f, first, sizeof first));  // the window now holds the file's start
    std::vector<uint8_t> fresh(2 * kFileDirectWrite, 0x5A);
    ASSERT_TRUE(FileWrite(f, fresh.data(), fresh.size()));
    // Applies the same overwrite at offset 4 to the expected data.
    std::copy(fresh.begin(), fresh.end(), data.begin() + 4);
    ASSERT_EQ(FileSeek(f, 0, 0), 0);
    std::vector<uint8_t> back(data.size());
    size_t got = 0;
    ASSERT_TRUE(FileRead(f, back.data(), back.size(), &got));
    EXPECT_EQ(got, data.size());
    EXPECT_TRUE(back == data);
    EXPECT_EQ(FileClose(f), 0);
    EXPECT_TRUE(ReadBack("over.bin") == data);
}

TEST_P(FileLayer, FileLargerThanTheMappedWindowReadsWhole) {
    // Crosses the read window, mapped or buffered, in reads that straddle
    // the window ends.
    std::vector<uint8_t> data = Pattern(2 * kFileMappedWindow + 4099);
    WriteFile("big.bin", std::string(data.begin(), data.end()));
    FileContext* f = FileOpen(Path("big.bin"), "rb");
    ASSERT_TRUE(IsValidFile(f));
    // A read-only open is mapped exactly when the parameter turns mapping on.
    EXPECT_EQ(FileIsMapped(f), GetParam());
    std::vector<uint8_t> back;
    // One byte short of the buffer window, so successive reads straddle the window ends.
    std::vector<uint8_t> piece(kFileBufferWindow - 1);
    size_t got = 0;
    do {
        ASSERT_TRUE(FileRead(f, piece.data(), piece.size(), &got));
        back.insert(back.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    } while (got == piece.size());
    EXPECT_TRUE(back == data);
    EXPECT_EQ(FileClose(f), 0);
}

TEST_P(FileLayer, BytesLentInPlaceAcrossWindows) {
    // Lent from the window, mapped or buffered, never past its end; reads
    // and seeks between the loans move the same position.
    std::vector<uint8_t> data = Pattern(2 * kFileMappedWindow + 4099);
    WriteFile("lend.bin", std::string(data.begin(), data.end()));
    FileContext* f = FileOpen(Path("lend.bin"), "rb");
    ASSERT_TRUE(IsValidFile(f));
    const size_t window = GetParam() ? kFileMappedWindow : kFileBufferWindow;
    std::vector<uint8_t> back;
    const uint8_t* p = nullptr;
    for (int k = 0;; ++k) {
        const uint64_t at = back.size();
        // Asks for up to 300000 bytes and gets a pointer into the window and a count, which may be
        // smaller; 0 means end of file.
        int64_t n = FileReadInPlace(f, 300000, &p);
        ASSERT_GE(n, 0);
        if (n == 0) break;
        // The loan never runs past the window's end: the offset inside the window plus n stays at
        // or below the window size.
        EXPECT_LE((at % window) + uint64_t(n), window);
        back.insert(back.end(), p, p + n);
        // Every third loan is followed by a 7-byte read, so reads and loans share one position.
        if (k % 3 == 0) {  // a plain read between two loans
            uint8_t b[7];
            size_t got = 0;
            ASSERT_TRUE(FileRead(f, b, sizeof b, &got));
            back.insert(back.end(), b, b + got);
        }
    }
    EXPECT_TRUE(back == data);
    EXPECT_EQ(FileSeek(f, 5, 0), 5);
    ASSERT_EQ(FileReadInPlace(f, 3, &p), 3);
    EXPECT_TRUE(std::equal(p, p + 3, data.begin() + 5));
    // Lending 3 bytes from position 5 moves the position to 8.
    EXPECT_EQ(FileTell(f), 8);
    // A null out-pointer is refused with -1 and SYSERR_INVALID_PARAMETER.
    EXPECT_EQ(FileReadInPlace(f, 3, nullptr), -1);
    EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_PARAMETER);
    EXPECT_EQ(FileClose(f), 0);
}

TEST_P(FileLayer, RewritingInsideTheFileKeepsTheRest) {
    // One window plus 1000 bytes, so the file is larger than one window when the patch is written
    // near its start.
    std::vector<uint8_t> data = Pattern(kFileBufferWindow + 1000);
    FileContext* f = FileOpen(Path("mix.bin"), "w+");
    ASSERT_TRUE(IsValidFile(f));
    ASSERT_TRUE(FileWrite(f, data.data(), data.size()));
    ASSERT_EQ(FileSeek(f, 10, 0), 10);
    const uint8_t patch[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(FileWrite(f, patch, 3));
    ASSERT_EQ(FileSeek(f, 8, 0), 8);
    uint8_t back[6] = {};
    size_t got = 0;
    // Reads bytes 8 to 13: back[2..4] are the patch at 10..12, and back[5] is the untouched
    // data[13].
    ASSERT_TRUE(FileRead(f, back, 6, &got));
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(back[2], 0xAA);
    EXPECT_EQ(back[4], 0xCC);
    EXPECT_EQ(back[5], data[13]);
    EXPECT_EQ(FileClose(f), 0);
    data[10] = 0xAA;
    data[11] = 0xBB;
    data[12] = 0xCC;
    EXPECT_EQ(ReadBack("mix.bin"), data);
}

TEST_P(FileLayer, ReadingPastTheEnd) {
    std::vector<uint8_t> data = Pattern(kFileBufferWindow + 17);
    WriteFile("in.bin", std::string(data.begin(), data.end()));
    FileContext* f = FileOpen(Path("in.bin"), "rb");
    ASSERT_TRUE(IsValidFile(f));
    std::vector<uint8_t> buffer(data.size() + 100);
    size_t got = 0;
    // Asking for 100 bytes more than exist still succeeds and reports only the bytes actually
    // read.
    ASSERT_TRUE(FileRead(f, buffer.data(), buffer.size(), &got));
    EXPECT_EQ(got, data.size());
    buffer.resize(got);
    EXPECT_EQ(buffer, data);
    EXPECT_EQ(FileReadByte(f), -1);
    EXPECT_EQ(FileTell(f), static_cast<int64_t>(data.size()));

    // Item reads return whole items only.
    ASSERT_EQ(FileSeek(f, -10, 2), static_cast<int64_t>(data.size() - 10));
    uint32_t items[4];
    // The 10 remaining bytes hold two whole 4-byte items; the other 2 bytes are used up as well,
    // since the next byte read hits the end.
    EXPECT_EQ(FileReadItems(items, 4, 4, f), 2u);
    EXPECT_EQ(FileReadByte(f), -1);
    // Origin 1 is relative to the current position, here one byte back.
    ASSERT_EQ(FileSeek(f, -1, 1), static_cast<int64_t>(data.size() - 1));
    EXPECT_EQ(FileReadByte(f), data.back());
    EXPECT_EQ(FileClose(f), 0);
}

TEST_P(FileLayer, SeekBeforeTheStartOrPastTheEndFails) {
    WriteFile("s.bin", "0123456789");
    FileContext* f = FileOpen(Path("s.bin"), "rb");
    ASSERT_TRUE(IsValidFile(f));
    ASSERT_EQ(FileSeek(f, 4, 0), 4);
    EXPECT_EQ(FileSeek(f, -1, 0), -1);
    EXPECT_EQ(State().LastSystemError, SYSERR_NEGATIVE_SEEK);
    // 4 - 5 is also before the start, so a relative seek fails with the same error.
    EXPECT_EQ(FileSeek(f, -5, 1), -1);
    EXPECT_EQ(State().LastSystemError, SYSERR_NEGATIVE_SEEK);
    EXPECT_EQ(FileTell(f), 4);  // a failed seek leaves the position
    // One past the end of a 10-byte file fails with a different error, while seeking exactly to
    // the end works.
    EXPECT_EQ(FileSeek(f, 11, 0), -1);
    EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_PARAMETER);
    EXPECT_EQ(FileSeek(f, 0, 2), 10);
    EXPECT_EQ(FileReadByte(f), -1);
    EXPECT_EQ(FileClose(f), 0);
}

TEST_P(FileLayer, ArgumentErrorsStoreTheSystemError) {
    WriteFile("a.bin", "abc");
    FileContext* r = FileOpen(Path("a.bin"), "rb");
    ASSERT_TRUE(IsValidFile(r));
    State().LastSystemError = 0;
    // Writing through a read-only context fails with an argument error before any system write.
    EXPECT_FALSE(FileWrite(r, "x", 1));  // no write access
    EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_PARAMETER);
    FileContext* w = FileOpen(Path("b.bin"), "wb");
    ASSERT_TRUE(IsValidFile(w));
    char c;
    State().LastSystemError = 0;
    EXPECT_FALSE(FileRead(w, &c, 1));  // no read access
    EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_PARAMETER);
    EXPECT_EQ(FileClose(w), 0);
    // The second close returns -1, since the context is no longer valid.
    EXPECT_EQ(FileClose(w), -1);  // already closed: not a context any more
    EXPECT_EQ(FileReadByte(nullptr), -1);
    EXPECT_EQ(FileSeek(InvalidFile(), 0, 0), -1);
    EXPECT_EQ(FileOpen("", "rb"), InvalidFile());
    EXPECT_EQ(FileOpen(Path("a.bin"), ""), InvalidFile());
    EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_PARAMETER);
    EXPECT_EQ(FileOpen(Path("missing.bin"), "rb"), InvalidFile());
    // The system's own error from the failed open is stored.
    EXPECT_EQ(State().LastSystemError, 2u);  // file not found
    EXPECT_EQ(FileClose(r), 0);
}

TEST_P(FileLayer, ContextsLeftOpenAreClosedWhenTheCallLeaves) {
    WriteFile("keep.bin", "k");
    FileContext* kept = nullptr;
    {
        // enter() returns 0 on success; leaving this scope destroys the frame, which closes the
        // contexts opened in run that are not kept.
        CallFrame frame;
        ASSERT_EQ(frame.enter(), 0);
        frame.run([&] {
            FileContext* f = FileOpen(Path("left.bin"), "w+");
            EXPECT_TRUE(IsValidFile(f));
            EXPECT_TRUE(FileWrite(f, "left open", 9));
            kept = FileOpen(Path("keep.bin"), "rb");  // an archive kept open between calls
            EXPECT_TRUE(IsValidFile(kept));
            // Exempts this context from the close when the frame is left.
            FileKeepOpen(kept);
            return 0;
        });
        EXPECT_EQ(OpenFileCount(), 2u);
    }
    EXPECT_EQ(OpenFileCount(), 1u);  // the kept one survives
    // Leaving the frame writes out the buffered bytes of the context that was left open before
    // closing it.
    EXPECT_EQ(ReadBack("left.bin").size(), 9u);  // flushed on the way out
    EXPECT_EQ(FileReadByte(kept), 'k');
    EXPECT_EQ(FileClose(kept), 0);
}

TEST_P(FileLayer, TimesSetAfterTheLastWriteStand) {
    // The usual order: write everything, set the times, close. The
    // buffered tail goes out before the times are set, so the close moves
    // nothing.
    const qor::platform::FileTime stamp = qor::platform::UnixToFileTime(1262304000);  // 2010-01-01
    FileContext* f = FileOpen(Path("last.bin"), "w+");
    ASSERT_TRUE(IsValidFile(f));
    std::vector<uint8_t> data = Pattern(kFileDirectWrite + 100);
    ASSERT_TRUE(FileWrite(f, data.data(), 100));
    ASSERT_TRUE(FileWrite(f, data.data() + 100, kFileDirectWrite));
    // The buffered 100-byte head must reach the file before the times are set, or the close would
    // write later and move the time.
    ASSERT_TRUE(FileSetTimes(f, 0, stamp, stamp));
    EXPECT_EQ(FileClose(f), 0);
    auto times = qor::platform::GetFileTimes(NativePath("last.bin"));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->write, stamp);
    EXPECT_TRUE(ReadBack("last.bin") == data);
}

TEST_P(FileLayer, TimesSetBeforeCloseSurviveTheClose) {
    const qor::platform::FileTime stamp = qor::platform::UnixToFileTime(946684800);  // 2000-01-01
    FileContext* f = FileOpen(Path("timed.bin"), "w+");
    ASSERT_TRUE(IsValidFile(f));
    std::vector<uint8_t> data = Pattern(1000);
    ASSERT_TRUE(FileWrite(f, data.data(), data.size()));
    ASSERT_TRUE(FileSetTimes(f, 0, stamp, stamp));
    // Writing after the times were set still leaves the set write time in place at close, and the
    // size comes to 1000 + 10 = 1010.
    ASSERT_TRUE(FileWrite(f, data.data(), 10));  // written after the times were set
    EXPECT_EQ(FileClose(f), 0);
    auto times = qor::platform::GetFileTimes(NativePath("timed.bin"));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->write, stamp);
    EXPECT_EQ(std::filesystem::file_size(NativePath("timed.bin")), 1010u);
}

// Each TEST_P runs with false, named Buffered, and with true, named Mapped.
INSTANTIATE_TEST_SUITE_P(BufferedAndMapped, FileLayer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Mapped" : "Buffered"; });

}  // namespace
}  // namespace kelt
