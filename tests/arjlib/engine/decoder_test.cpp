// The decoders on real archives: the fixtures (every method, text members,
// hosts, damaged copies), the decoders' own test data (data/) and archives
// that the arj archiver makes at test time, compared byte for byte; damaged
// and randomly corrupted data; the pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "arjlib/engine/testutil/arj_archives.h"
#include "testutil/text_lines.h"
#include "engine/decode_member.h"
#include "engine/format_reader.h"
#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {
namespace {

using namespace testutil;

using text_lines::WithCrLf;

// Every member the fixtures call "ok" decodes to its original size with the
// stored CRC, and equals its expected copy where there is one.
TEST(DecoderFixtures, EveryOkMemberOfEveryMethod) {
    KELT_REQUIRE_ARJ_FIXTURES();
    std::map<std::string, std::vector<ManifestRow>> byArchive;
    for (auto& row : ReadManifest()) byArchive[row.archive].push_back(row);
    int checked = 0, compared = 0;
    std::map<int, int> perMethod;
    for (const char* name : {"m0.arj", "m1.arj", "m2.arj", "m3.arj", "m4.arj", "text.arj", "paths.arj",
                             "host_unix.arj", "host_dos.arj", "comments.arj", "vol.arj", "vol.a01", "vol.a02"}) {
        SCOPED_TRACE(name);
        auto members = DecodeArchive(ReadBytes(ArjFixtures() / name));
        auto& rows = byArchive[name];
        ASSERT_EQ(members.size() + 1, rows.size());
        for (size_t i = 0; i < members.size(); ++i) {
            const ManifestRow& row = rows[i + 1];
            const Decoded& d = members[i];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(d.member.name, row.readerName);
            // A volume piece is compressed on its own, with its own CRC.
            if (row.expect != "ok" && row.expect != "volume-continued") continue;
            ASSERT_EQ(d.data.size(), row.orig);
            EXPECT_EQ(d.crc, row.crc);
            EXPECT_EQ(d.crc, d.member.crc);
            ++checked;
            ++perMethod[row.method];
            if (row.expected.empty()) continue;
            auto want = ReadBytes(ArjFixtures() / row.expected);
            bool highBitText = row.type == 1 && !d.member.dosLike;
            if (highBitText)
                for (auto& b : want) b &= 0x7F;
            EXPECT_TRUE(d.data == want) << "content differs";
            ++compared;
        }
    }
    EXPECT_GT(checked, 40);
    EXPECT_GT(compared, 30);
    for (int m = 0; m <= 4; ++m) EXPECT_GT(perMethod[m], 0) << "method " << m;
}

// Line ends: CR LF text unchanged, bare LF gets a CR, and a CR LF pair split
// by the window flush gets no second CR.
TEST(DecoderFixtures, LineEndConversionAcrossBlocks) {
    KELT_REQUIRE_ARJ_FIXTURES();
    auto members = DecodeArchive(ReadBytes(ArjFixtures() / "text.arj"), true);
    ASSERT_EQ(members.size(), 3u);
    for (const auto& d : members) {
        SCOPED_TRACE(d.member.name);
        auto src = ReadBytes(ArjFixtures() / "expected/text" / d.member.name);
        EXPECT_EQ(d.crc, d.member.crc);  // the CRC covers the data before conversion
        EXPECT_TRUE(d.data == WithCrLf(src));
    }
    EXPECT_EQ(members[0].data.size(), 30000u);  // already CR LF
    EXPECT_GT(members[1].data.size(), 30000u);  // LF only
    EXPECT_EQ(members[2].data.size(), 60000u);  // the split pair stays one pair
}

// host_dos.arj is host_unix.arj with host 0: its text keeps bit 7.
TEST(DecoderFixtures, BitSevenClearedOnlyForNonDosText) {
    KELT_REQUIRE_ARJ_FIXTURES();
    auto unixM = DecodeArchive(ReadBytes(ArjFixtures() / "host_unix.arj"));
    auto dosM = DecodeArchive(ReadBytes(ArjFixtures() / "host_dos.arj"));
    ASSERT_EQ(unixM.size(), dosM.size());
    ASSERT_GE(unixM.size(), 1u);
    const auto& u = unixM[0];
    const auto& d = dosM[0];
    ASSERT_EQ(u.member.fileType, 1);
    EXPECT_FALSE(u.member.dosLike);
    EXPECT_TRUE(d.member.dosLike);
    bool anyHigh = false;
    for (uint8_t b : d.data) anyHigh |= b >= 0x80;
    EXPECT_TRUE(anyHigh);
    for (uint8_t b : u.data) ASSERT_LT(b, 0x80);
    ASSERT_EQ(u.data.size(), d.data.size());
    for (size_t i = 0; i < u.data.size(); ++i) ASSERT_EQ(u.data[i], d.data[i] & 0x7F);
}

TEST(DecoderFixtures, DataCrcMismatchIsReportedAndNextMemberStillReads) {
    KELT_REQUIRE_ARJ_FIXTURES();
    auto members = DecodeArchive(ReadBytes(ArjFixtures() / "bad_data_crc.arj"));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].crc, members[0].member.crc);
    EXPECT_EQ(members[1].data.size(), members[1].member.originalSize);
    EXPECT_NE(members[1].crc, members[1].member.crc);
    EXPECT_EQ(members[2].crc, members[2].member.crc);
}

TEST(DecoderFixtures, TruncatedMemberEndsWithUnknownEof) {
    KELT_REQUIRE_ARJ_FIXTURES();
    auto image = ReadBytes(ArjFixtures() / "truncated.arj");
    try {
        DecodeArchive(image);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_EOF);
        EXPECT_EQ(e.operation(), "fillbuf");
    }
}

// Archives made now by the arj archiver: random sizes and contents under
// every method, including empty and one-byte files and sizes around the
// window, decoded byte for byte.
TEST(DecoderArj, RandomFilesEveryMethod) {
    QOR_REQUIRE(HaveArj(), "the arj archiver is not installed");
    fs::path dir = TempDir("random");
    ASSERT_FALSE(dir.empty());
    std::mt19937 rng(20261212);
    std::vector<size_t> sizes = {0, 1, 2, 3, 255, 4095, 4096, 4097, 26623, 26624, 26625, 53248, 53249, 70001};
    for (int i = 0; i < 6; ++i) sizes.push_back(rng() % 200000);
    std::map<std::string, std::vector<uint8_t>> files;
    const char* words[] = {"alpha ", "beta ", "gamma\n", "delta\r\n", "\x01\x02\x03", "zzzzzzzz", "0123456789"};
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::vector<uint8_t> data;
        int kind = int(i % 3);
        while (data.size() < sizes[i]) {
            if (kind == 0) {  // words: compresses well, long matches
                const char* w = words[rng() % 7];
                data.insert(data.end(), w, w + std::strlen(w));
            } else if (kind == 1) {  // skewed bytes: many literals, short matches
                data.push_back(uint8_t((rng() % 16) * (rng() % 16)));
            } else {  // runs and copies from far back
                size_t run = 1 + rng() % 300;
                uint8_t b = uint8_t(rng());
                if (data.size() > 30000 && rng() % 2) {
                    size_t from = rng() % (data.size() - run);
                    for (size_t k = 0; k < run; ++k) data.push_back(data[from + k]);
                } else {
                    data.insert(data.end(), run, b);
                }
            }
        }
        data.resize(sizes[i]);
        std::string name = "f" + std::to_string(i) + ".bin";
        WriteBytes(dir / name, data);
        files[name] = std::move(data);
    }
    for (int method = 0; method <= 4; ++method) {
        SCOPED_TRACE("method " + std::to_string(method));
        std::string arc = "m" + std::to_string(method) + ".arj";
        ASSERT_TRUE(RunArj(dir, "a -y -m" + std::to_string(method) + " " + arc + " f*.bin"));
        auto members = DecodeArchive(ReadBytes(dir / arc));
        ASSERT_EQ(members.size(), files.size());
        int ofMethod = 0;
        for (const auto& d : members) {
            SCOPED_TRACE(d.member.name);
            EXPECT_EQ(d.crc, d.member.crc);
            EXPECT_TRUE(d.data == files[d.member.name]);
            ofMethod += d.member.method == method;
        }
        EXPECT_GE(ofMethod, int(files.size()) / 2);
    }
    fs::remove_all(dir);
}

// A stored member's first read ends at a 4096-byte boundary of the archive.
TEST(DecoderStore, FirstReadAlignsToArchiveBlocks) {
    std::vector<uint8_t> image(4000, 0xAA);
    std::vector<uint8_t> data(4097);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    image.insert(image.end(), data.begin(), data.end());
    MemoryArchiveStream s(image.data(), image.size());
    ASSERT_TRUE(s.Seek(4000, ArchiveStream::Begin));
    DecodeRequest q;
    q.method = 0;
    q.compressedSize = q.originalSize = data.size();
    struct Blocks : CollectOutput {
        std::vector<size_t> sizes;
        void Write(const uint8_t* p, size_t n) override {
            CollectOutput::Write(p, n);
            sizes.push_back(n);
        }
    } o;
    DecodeResult r = DecodeMember(s, q, o);
    EXPECT_EQ(o.sizes, (std::vector<size_t>{96, 4001}));
    EXPECT_EQ(o.progressReports, 2u);
    EXPECT_TRUE(o.data == data);
    EXPECT_EQ(Crc32Final(r.crcRegister), Crc32(data.data(), data.size()));
}

// Stored bytes that the stream lends go to the output straight from the
// stream's memory; a stream that cannot lend them, one that lends them in
// short pieces (window ends), and text members (bit 7 cleared) give the same
// bytes and CRC through a block.
TEST(DecoderStore, LentBytesGoOutUncopied) {
    std::vector<uint8_t> image(4000, 0xAA);
    std::vector<uint8_t> data(300001);
    uint32_t x = 1;
    for (auto& b : data) b = uint8_t((x = x * 69069u + 1u) >> 24);
    image.insert(image.end(), data.begin(), data.end());
    struct Unlending final : ArchiveStream {
        MemoryArchiveStream in;
        size_t piece;  // 0: cannot lend
        Unlending(const std::vector<uint8_t>& v, size_t p) : in(v.data(), v.size()), piece(p) {}
        int64_t Read(void* b, size_t n) override { return in.Read(b, n); }
        int64_t Lend(const uint8_t** d, size_t max) override {
            return piece ? in.Lend(d, std::min(max, piece)) : kCannotLend;
        }
        bool Seek(int64_t o, Whence w) override { return in.Seek(o, w); }
        int64_t Tell() const override { return in.Tell(); }
        int64_t Length() const override { return in.Length(); }
    };
    struct Pointers : CollectOutput {
        const uint8_t* lo;
        const uint8_t* hi;
        size_t inside = 0;
        void Write(const uint8_t* p, size_t n) override {
            CollectOutput::Write(p, n);
            inside += p >= lo && p + n <= hi;
        }
    };
    struct Case {
        size_t piece;
        bool clearBit7;
        bool lent;
    } cases[] = {{1u << 30, false, true}, {1000, false, true}, {0, false, false}, {1u << 30, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece * 2 + c.clearBit7);
        Unlending s(image, c.piece);
        ASSERT_TRUE(s.Seek(4000, ArchiveStream::Begin));
        DecodeRequest q;
        q.compressedSize = q.originalSize = data.size();
        q.clearBit7 = c.clearBit7;
        Pointers o;
        o.lo = image.data();
        o.hi = image.data() + image.size();
        DecodeResult r = DecodeMember(s, q, o);
        std::vector<uint8_t> want = data;
        if (c.clearBit7)
            for (auto& b : want) b &= 0x7F;
        EXPECT_TRUE(o.data == want);
        EXPECT_EQ(Crc32Final(r.crcRegister), Crc32(data.data(), data.size()));
        EXPECT_EQ(o.inside, c.lent ? o.writes : 0u);
        EXPECT_EQ(o.progressReports, o.writes);
    }
}

TEST(DecoderStore, EmptyMemberAndShortStoredData) {
    std::vector<uint8_t> image(100, 1);
    MemoryArchiveStream s(image.data(), image.size());
    DecodeRequest q;
    q.method = 0;
    CollectOutput o;
    DecodeResult r = DecodeMember(s, q, o);
    EXPECT_TRUE(o.data.empty());
    EXPECT_EQ(Crc32Final(r.crcRegister), 0u);

    q.compressedSize = q.originalSize = 200;  // more than the archive holds
    try {
        DecodeMember(s, q, o);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_CANNOT_READ);
        EXPECT_EQ(e.operation(), "unstore");
    }
}

// Decoding ends with the damaged-data error of data that ended early.
void ExpectDataEndsEarly(ArchiveStream& s, const DecodeRequest& q, DecodeOutput& o) {
    try {
        DecodeMember(s, q, o);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_HUFFMAN_CODE);
        EXPECT_TRUE(e.damagedData());
        EXPECT_EQ(e.operation(), "fillbuf");
    }
}

// The header of the member called `name` (empty when there is none).
CurrentMember FindMember(const std::vector<uint8_t>& image, const std::string& name) {
    MemoryArchiveStream s(image.data(), image.size());
    FormatReader r(s, true);
    if (r.find_header() < 0 || !r.read_header(true)) return {};
    while (r.read_header(false)) {
        if (r.member().name == name) return r.member();
        r.skip();
    }
    return {};
}

// A member whose compressed data ends before its original size is produced
// is damaged: the decoder stops with the damaged-data error instead of
// decoding zeros past the data. A Huffman member whose archive ends before
// its compressed size is a fatal EOF.
TEST(DecoderHuffman, DataEndingEarlyIsDamagedButEofIsFatal) {
    const auto image = DecoderData("methods.arj");
    for (const char* name : {"long1.txt", "long4.txt"}) {
        SCOPED_TRACE(name);
        const CurrentMember m = FindMember(image, name);
        ASSERT_EQ(m.name, name);
        MemoryArchiveStream s(image.data(), image.size());
        ASSERT_TRUE(s.Seek(m.dataPosition, ArchiveStream::Begin));
        DecodeRequest q = RequestFor(m);
        q.compressedSize = m.compressedSize / 2;
        CollectOutput o;
        ExpectDataEndsEarly(s, q, o);
        EXPECT_LT(o.data.size(), m.originalSize);

        std::vector<uint8_t> cut(image.begin(), image.begin() + int64_t(m.dataPosition + 100));
        MemoryArchiveStream c(cut.data(), cut.size());
        ASSERT_TRUE(c.Seek(m.dataPosition, ArchiveStream::Begin));
        try {
            DecodeMember(c, RequestFor(m), o);
            FAIL() << "no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.code(), ERROR_EOF);
        }
    }
}

// Damaged Huffman data ends the member with "Bad huffman code."; the reader
// can then pass over the rest of the member and the next one still decodes
// (what Recover relies on).
TEST(DecoderHuffman, DamagedTablesEndTheMemberAndTheNextOneDecodes) {
    auto image = DecoderData("methods.arj");
    // Member 1 (short1.txt, method 1).
    const CurrentMember first = FindMember(image, "short1.txt");
    ASSERT_EQ(first.method, 1);
    const int64_t data = first.dataPosition;
    // After the 16-bit block size, the code-length count (5 bits) and the
    // lengths: all ones gives lengths of 20 bits, beyond the 16 allowed.
    for (int k = 2; k < 6; ++k) image[size_t(data + k)] = 0xFF;

    MemoryArchiveStream s(image.data(), image.size());
    FormatReader r(s, true);
    ASSERT_GE(r.find_header(), 0);
    ASSERT_TRUE(r.read_header(true));
    ASSERT_TRUE(r.read_header(false));
    CollectOutput o;
    try {
        DecodeMember(s, RequestFor(r.member()), o);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_HUFFMAN_CODE);
        EXPECT_TRUE(e.damagedData());
        EXPECT_EQ(e.operation().rfind("make_table", 0), 0u) << e.operation();
    }
    r.skip();
    ASSERT_TRUE(r.read_header(false));
    EXPECT_EQ(r.member().name, "long1.txt");
    CollectOutput next;
    DecodeResult res = DecodeMember(s, RequestFor(r.member()), next);
    EXPECT_EQ(Crc32Final(res.crcRegister), r.member().crc);
}

// Random corruption of member data never crashes or reads out of bounds:
// each run ends normally (the CRC then usually fails) or with a fatal error.
TEST(DecoderHuffman, RandomlyCorruptedArchivesNeverCrash) {
    std::vector<std::vector<uint8_t>> archives = {DecoderData("methods.arj"), DecoderData("long_codes.arj")};
    // The fixtures' archives too where they are.
    if (fs::exists(ArjFixtures() / "MANIFEST.tsv"))
        for (const char* name : {"m1.arj", "m2.arj", "m3.arj", "m4.arj", "text.arj"})
            archives.push_back(ReadBytes(ArjFixtures() / name));
    std::mt19937 rng(7);
    int errors = 0, finished = 0;
    for (const auto& original : archives) {
        for (int iter = 0; iter < 60; ++iter) {
            auto image = original;
            int flips = 1 + int(rng() % 8);
            for (int k = 0; k < flips; ++k) image[60 + rng() % (image.size() - 60)] ^= uint8_t(1 + rng() % 255);
            if (iter % 10 == 0) image.resize(60 + rng() % (image.size() - 60));
            try {
                MemoryArchiveStream s(image.data(), image.size());
                FormatReader r(s, true);
                if (r.find_header() < 0 || !r.read_header(true)) continue;
                for (int n = 0; n < 10 && r.read_header(false); ++n) {
                    const CurrentMember& m = r.member();
                    if (m.method <= 4 && m.originalSize < 4000000) {
                        CollectOutput o;
                        DecodeMember(s, RequestFor(m, iter % 2 == 0), o);
                        EXPECT_GE(o.data.size(), m.originalSize);
                    }
                    r.skip();
                }
                ++finished;
            } catch (const FatalError&) {
                ++errors;
            }
        }
    }
    EXPECT_GT(errors, 0);
    EXPECT_GT(finished + errors, 50 * int(archives.size()));
}

// A block whose code counts are 0 maps every code to one symbol and reads no
// bits per symbol: five 'A', five 'B', then a match ten bytes back.
TEST(DecoderHuffman, BlockWithOneSymbolCodes) {
    BitWriter w;
    auto block = [&](uint32_t symbols, uint32_t c, uint32_t position) { OneSymbolBlock(w, symbols, c, position); };
    block(5, 'A', 0);
    block(5, 'B', 0);
    block(1, 256 + 5 - 3, 4);  // length 5; position symbol 4: 8 + 3 extra bits
    w.Put(1, 3);               // 8 + 1 = 9: the source is 10 bytes back
    std::vector<uint8_t> data = w.bytes;
    MemoryArchiveStream s(data.data(), data.size());
    DecodeRequest q;
    q.method = 1;
    q.compressedSize = data.size();
    q.originalSize = 15;
    CollectOutput o;
    DecodeMember(s, q, o);
    EXPECT_EQ(std::string(o.data.begin(), o.data.end()), "AAAAABBBBBAAAAA");
}

// A few dozen bytes of data under a declared size of 1 GiB, for each decoder
// family: the 40 bytes decode, then the decoder stops with the damaged-data
// error a few bits past its end (the output gives up after 16 MiB, so that
// decoding zeros to the declared size fails at once).
TEST(DecoderHuffman, DeclaredSizeFarBeyondTheDataStopsAtItsEnd) {
    struct Capped : CollectOutput {
        void Write(const uint8_t* p, size_t n) override {
            CollectOutput::Write(p, n);
            if (data.size() > (16u << 20)) throw std::runtime_error("decoded past the data");
        }
    };
    for (int method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        const std::vector<uint8_t> data = FortyLetters(method);
        DecodeRequest q;
        q.method = method;
        q.compressedSize = data.size();
        q.originalSize = 40;
        MemoryArchiveStream whole(data.data(), data.size());
        CollectOutput exact;
        DecodeMember(whole, q, exact);
        EXPECT_EQ(std::string(exact.data.begin(), exact.data.end()),
                  "abcdefghijklmnopqrstuvwxyzabcdefghijklmn");

        q.originalSize = 0x40000000;
        MemoryArchiveStream s(data.data(), data.size());
        Capped o;
        ExpectDataEndsEarly(s, q, o);
        EXPECT_LE(o.data.size(), size_t(kDecodeWindowSize));
    }
}

// Random bytes as compressed data of every Huffman method, with random
// sizes: every run ends at the original size or with a fatal error, and the
// output never exceeds the original size.
TEST(DecoderHuffman, RandomInputNeverCrashes) {
    std::mt19937 rng(99);
    int damaged = 0;
    for (int iter = 0; iter < 1500; ++iter) {
        std::vector<uint8_t> data(1 + rng() % 3000);
        for (auto& b : data) b = uint8_t(rng());
        if (iter % 3 == 0) {
            // Plausible block starts: a small block size and short length counts.
            data[0] = 0;
            data[1] = uint8_t(1 + rng() % 200);
        }
        MemoryArchiveStream s(data.data(), data.size());
        DecodeRequest q;
        q.method = 1 + int(rng() % 4);
        q.compressedSize = data.size() + (iter % 5 == 0 ? 100 : 0);  // sometimes beyond the data
        q.originalSize = rng() % 70000;
        q.convertLineEnds = iter % 2;
        q.clearBit7 = iter % 3 == 1;
        CollectOutput o;
        try {
            DecodeMember(s, q, o);
            size_t limit = q.convertLineEnds ? 2 * q.originalSize : q.originalSize;
            EXPECT_LE(o.data.size(), limit);
            if (!q.convertLineEnds) {
                EXPECT_EQ(o.data.size(), q.originalSize);
            }
        } catch (const FatalError& e) {
            EXPECT_TRUE(e.code() == ERROR_HUFFMAN_CODE || e.code() == ERROR_EOF) << std::hex << e.code();
            damaged += e.code() == ERROR_HUFFMAN_CODE;
        }
    }
    EXPECT_GT(damaged, 100);
}

// Pacing: checked at every window flush; after more than 33 ms a progress
// report (once a progress step was produced) and, in the background or with
// a pause above 8 ms, a pause.
TEST(DecoderProgress, ReportsAndPausesOnTheClock) {
    // 230000 bytes, eight full windows and a part: 'A' from blocks whose
    // codes have one symbol each.
    const std::vector<uint8_t> want(230000, 'A');
    BitWriter w;
    for (uint32_t left = uint32_t(want.size()); left > 0;) {
        const uint32_t n = std::min<uint32_t>(left, 0xFFFF);
        OneSymbolBlock(w, n, 'A', 0);
        left -= n;
    }
    const std::vector<uint8_t> data = w.bytes;

    struct Clocked : CollectOutput {
        uint64_t now = 1000, stepMs = 0;
        std::vector<uint64_t> reports;
        std::vector<uint32_t> sleeps;
        uint64_t NowMs() override { return now += stepMs; }
        void Progress(uint64_t total, uint64_t done) override {
            EXPECT_EQ(total, 230000u);
            reports.push_back(done);
        }
        void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
    };
    struct Case {
        uint64_t stepMs;
        uint32_t pauseMs;
        bool background;
        size_t reports, sleeps;
    } cases[] = {
        {40, 8, false, 8, 0},   // slow clock: a report at every flush, no pause
        {40, 20, false, 8, 8},  // a long pause is always taken
        {40, 8, true, 8, 8},    // background: the pause too
        {1, 50, true, 0, 0},    // fast clock: neither
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepMs * 1000 + c.pauseMs);
        MemoryArchiveStream s(data.data(), data.size());
        DecodeRequest q;
        q.method = 1;
        q.compressedSize = data.size();
        q.originalSize = want.size();
        q.pauseMs = c.pauseMs;
        q.background = c.background;
        Clocked o;
        o.stepMs = c.stepMs;
        DecodeResult r = DecodeMember(s, q, o);
        EXPECT_EQ(Crc32Final(r.crcRegister), Crc32(want.data(), want.size()));
        EXPECT_EQ(o.reports.size(), c.reports);
        for (size_t i = 0; i < o.reports.size(); ++i) EXPECT_EQ(o.reports[i], (i + 1) * kDecodeWindowSize);
        EXPECT_EQ(o.sleeps.size(), c.sleeps);
        for (uint32_t ms : o.sleeps) EXPECT_EQ(ms, c.pauseMs);
    }
}

TEST(DecoderProgress, StepSize) {
    EXPECT_EQ(ProgressStep(0), 4096u);
    EXPECT_EQ(ProgressStep(409600), 4096u);
    EXPECT_EQ(ProgressStep(409700), 4097u);
    EXPECT_EQ(ProgressStep(13107200), 0x20000u);
    EXPECT_EQ(ProgressStep(100000000), 0x20000u);
}

}  // namespace
}  // namespace kelt
