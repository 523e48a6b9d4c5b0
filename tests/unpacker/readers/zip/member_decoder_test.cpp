// The member decoders on real archives: every member of the wild ZIP
// fixtures, archives made here with zip, and damaged data.
#include "zip/member_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "qor/platform/byte_order.h"
#include "zip/zip_exceptions.h"

namespace qor::zip {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Fields read past the end of a damaged archive read as 0.
uint32_t Le(const Bytes& b, size_t at, int width) {
    if (at + width > b.size()) return 0;
    return width == 2 ? platform::GetLE16(&b[at]) : platform::GetLE32(&b[at]);
}
uint64_t Le64(const Bytes& b, size_t at) { return at + 8 > b.size() ? 0 : platform::GetLE64(&b[at]); }

// An entry as the central directory has it, with where its data starts.
struct Entry {
    std::string name;
    uint16_t method = 0, flags = 0;
    uint32_t crc = 0, dosTime = 0;
    uint64_t compressed = 0, uncompressed = 0, data = 0;
};

// A small central directory walker (ZIP64 sizes and offsets included).
std::vector<Entry> Entries(const Bytes& zip) {
    size_t end = zip.size() >= 22 ? zip.size() - 22 : 0;
    while (end > 0 && Le(zip, end, 4) != 0x06054b50) --end;
    uint64_t count = Le(zip, end + 10, 2), at = Le(zip, end + 16, 4);
    if (at == 0xFFFFFFFF && end >= 20 && Le(zip, end - 20, 4) == 0x07064b50) {
        const uint64_t record = Le64(zip, end - 20 + 8);
        count = Le64(zip, record + 32);
        at = Le64(zip, record + 48);
    }
    std::vector<Entry> out;
    for (uint64_t i = 0; i < count && Le(zip, at, 4) == 0x02014b50; ++i) {
        Entry e;
        e.flags = uint16_t(Le(zip, at + 8, 2));
        e.method = uint16_t(Le(zip, at + 10, 2));
        e.dosTime = Le(zip, at + 12, 4);
        e.crc = Le(zip, at + 16, 4);
        e.compressed = Le(zip, at + 20, 4);
        e.uncompressed = Le(zip, at + 24, 4);
        const size_t nameLen = Le(zip, at + 28, 2), extraLen = Le(zip, at + 30, 2), commentLen = Le(zip, at + 32, 2);
        uint64_t local = Le(zip, at + 42, 4);
        e.name.assign(zip.begin() + at + 46, zip.begin() + at + 46 + nameLen);
        for (size_t x = at + 46 + nameLen; x + 4 <= at + 46 + nameLen + extraLen;) {
            const uint32_t id = Le(zip, x, 2), size = Le(zip, x + 2, 2);
            size_t f = x + 4;
            if (id == 1) {
                if (e.uncompressed == 0xFFFFFFFF) e.uncompressed = Le64(zip, f), f += 8;
                if (e.compressed == 0xFFFFFFFF) e.compressed = Le64(zip, f), f += 8;
                if (local == 0xFFFFFFFF) local = Le64(zip, f);
            }
            x += 4 + size;
        }
        e.data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        out.push_back(e);
        at += 46 + nameLen + extraLen + commentLen;
    }
    return out;
}

// The archive from `from` to `end`, read as the engine's file would be.
class SpanInput : public MemberInput {
public:
    SpanInput(const Bytes& bytes, uint64_t from, uint64_t end) : bytes_(bytes), pos_(from), end_(std::min<uint64_t>(end, bytes.size())) {}
    size_t Read(uint8_t* buffer, size_t size) override {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, end_ > pos_ ? end_ - pos_ : 0));
        std::copy(bytes_.begin() + pos_, bytes_.begin() + pos_ + n, buffer);
        pos_ += n;
        reads.push_back(n);
        return n;
    }
    std::vector<size_t> reads;

private:
    const Bytes& bytes_;
    uint64_t pos_, end_;
};

class CollectOutput : public MemberOutput {
public:
    bool Write(const uint8_t* data, size_t size) override {
        if (fail) return false;
        bytes.insert(bytes.end(), data, data + size);
        writes.push_back(size);
        return true;
    }
    Bytes bytes;
    std::vector<size_t> writes;
    bool fail = false;
};

// One decode of `e` from `zip`, with the data cut at `end` when given.
struct Decode {
    SpanInput input;
    CollectOutput output;
    MemberJob job;
    uint32_t crc = 0;

    Decode(const Bytes& zip, const Entry& e, const std::string& password = "", uint64_t end = UINT64_MAX)
        : input(zip, e.data + (e.flags & 1 ? 12 : 0), end) {
        job.method = e.method;
        job.flags = e.flags;
        job.compressedSize = e.compressed;
        job.uncompressedSize = e.uncompressed;
        job.input = &input;
        job.output = &output;
        if (e.flags & 1) {
            job.encrypted = true;
            job.keys.Reset(password);
            job.keys.DecryptHeader(zip.data() + e.data);
            job.compressedSize -= 12;
        }
    }
    uint32_t Run() {
        WorkBuffers buffers;
        return Run(buffers);
    }
    uint32_t Run(WorkBuffers& buffers) { return crc = DecodeMember(job, buffers); }
};

template <class E>
void ExpectThrowWithText(Decode& d, const char* text) {
    try {
        d.Run();
        ADD_FAILURE() << "no exception";
    } catch (const E& error) {
        EXPECT_STREQ(error.what(), text);
    }
}

Entry Find(const std::vector<Entry>& entries, const std::string& name) {
    for (auto& e : entries)
        if (e.name == name) return e;
    throw std::runtime_error("no entry " + name);
}

fs::path WildZip() { return fs::path(QOR_FIXTURES_DIR) / "wild"; }

// The members the manifest lists for an archive: crc32 and size by name order.
std::multiset<std::pair<uint32_t, uint64_t>> ManifestMembers(const std::string& archive) {
    std::ifstream in(WildZip() / "MANIFEST.tsv");
    std::string line;
    std::multiset<std::pair<uint32_t, uint64_t>> out;
    const std::regex member(R"(\((\d+) bytes, crc32 ([0-9a-f]{8}))");
    while (std::getline(in, line)) {
        if (line.rfind(archive + "\t", 0) != 0) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), member), none; m != none; ++m)
            out.insert({uint32_t(std::stoul((*m)[2], nullptr, 16)), std::stoull((*m)[1])});
    }
    return out;
}

TEST(MemberDecoder, EveryMemberOfTheWildArchivesDecodesToItsManifestCrc) {
    if (!fs::exists(WildZip() / "zip")) GTEST_SKIP() << "no fixtures at " << WildZip() << " (a fresh clone has none)";
    std::set<std::string> kinds;  // method, and the implode flags
    WorkBuffers buffers;          // shared by every entry, as in one extraction
    for (auto& file : fs::directory_iterator(WildZip() / "zip")) {
        const std::string archive = "zip/" + file.path().filename().string();
        SCOPED_TRACE(archive);
        const Bytes zip = ReadFile(file.path());
        std::multiset<std::pair<uint32_t, uint64_t>> decoded;
        for (const Entry& e : Entries(zip)) {
            if (!e.name.empty() && e.name.back() == '/') continue;
            SCOPED_TRACE(e.name);
            Decode d(zip, e, "12345678");
            EXPECT_EQ(d.Run(buffers), e.crc);
            EXPECT_EQ(d.output.bytes.size(), e.uncompressed);
            decoded.insert({d.crc, d.output.bytes.size()});
            kinds.insert(std::to_string(e.method) + (e.method == 6 ? "/" + std::to_string(e.flags & 6) : "") +
                         (e.flags & 1 ? "+enc" : ""));
        }
        EXPECT_EQ(decoded, ManifestMembers(archive));
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"0", "1", "2", "4", "5", "6/0", "6/6", "8", "8+enc"}));
}

// Codes of `bits` bits each, least significant bit first.
Bytes PackCodes(const std::vector<int>& codes, unsigned bits) {
    Bytes out;
    uint32_t buffer = 0;
    unsigned count = 0;
    for (int code : codes) {
        buffer |= uint32_t(code) << count;
        for (count += bits; count >= 8; count -= 8, buffer >>= 8) out.push_back(uint8_t(buffer));
    }
    if (count > 0) out.push_back(uint8_t(buffer));
    return out;
}

// The partial clearing escape frees the codes that are no prefix of another
// (258 "ba" and 259 "aba" here, not 257 "ab", the prefix of 259); the next
// new codes take the lowest free numbers again, skipping 257.
TEST(MemberDecoder, ShrinkPartialClearingFreesCodesThatAreNoPrefix) {
    const Bytes data = PackCodes({'a', 'b', 257, 'a', 256, 2, 258, 259, 257, 260}, 9);
    const std::string expected = "ab" "ab" "a" "aa" "aaa" "ab" "aaaa";
    Entry e;
    e.method = 1;
    e.compressed = data.size();
    e.uncompressed = expected.size();
    Decode d(data, e);
    d.Run();
    EXPECT_EQ(std::string(d.output.bytes.begin(), d.output.bytes.end()), expected);
}

// Reduced data with empty follower sets (plain bytes) for each factor: 600
// bytes of history, a match of 4 bytes from 512 back (the high distance bits
// 1), one with the longest length field plus an extra byte from 10 back,
// then 144 followed by 0 for the byte 144 itself.
TEST(MemberDecoder, ReducedLengthAndDistanceFieldsFollowTheFactor) {
    struct Case {
        uint16_t method;
        int lengthMask;
    };
    for (const Case& c : {Case{2, 0x7F}, Case{3, 0x3F}, Case{4, 0x1F}, Case{5, 0x0F}}) {
        SCOPED_TRACE(c.method);
        const int factor = c.method - 1;
        Bytes data(192, 0);  // 256 follower counts of 6 bits, all 0
        std::string expected;
        for (int i = 0; i < 600; ++i) {
            data.push_back(uint8_t(i % 140));
            expected += char(i % 140);
        }
        data.insert(data.end(), {144, uint8_t(1 << (8 - factor) | 1), 255});
        expected += expected.substr(expected.size() - 512, 4);
        data.insert(data.end(), {144, uint8_t(c.lengthMask), 10, 9});
        for (int i = 0; i < c.lengthMask + 13; ++i) expected += expected[expected.size() - 10];
        data.insert(data.end(), {144, 0});
        expected += char(144);
        Entry e;
        e.method = c.method;
        e.compressed = data.size();
        e.uncompressed = expected.size();
        Decode d(data, e);
        d.Run();
        EXPECT_EQ(std::string(d.output.bytes.begin(), d.output.bytes.end()), expected);
    }
}

// Runs zip in `dir` with `args` and returns the archive's bytes.
Bytes Zip(const fs::path& dir, const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && zip -q -X a.zip " + args + " >/dev/null 2>&1";
    fs::remove(dir / "a.zip");
    if (std::system(cmd.c_str()) != 0) return {};
    return ReadFile(dir / "a.zip");
}

class MadeArchive : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
        dir_ = fs::temp_directory_path() / ("qor_zipdec_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A file of text-like bytes that compresses, of `size` bytes.
    Bytes Put(const std::string& name, size_t size) {
        Bytes data(size);
        std::mt19937 rng(7);
        for (auto& b : data) b = uint8_t("abcdefgh \n"[rng() % 10]);
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<char*>(data.data()), data.size());
        return data;
    }
    fs::path dir_;
};

TEST_F(MadeArchive, StoredDataMovesInChunksOf32768Bytes) {
    struct Case {
        size_t size;
        std::vector<size_t> pieces;
    };
    for (const Case& c : {Case{32768, {32768}}, Case{32769, {32768, 1}}, Case{0, {}}}) {
        SCOPED_TRACE(c.size);
        const Bytes data = Put("f", c.size);
        const Bytes zip = Zip(dir_, "-0 f");
        Decode d(zip, Find(Entries(zip), "f"));
        d.Run();
        EXPECT_EQ(d.output.bytes, data);
        EXPECT_EQ(d.output.writes, c.pieces);
        EXPECT_EQ(d.input.reads, c.pieces);
        EXPECT_EQ(d.crc, Find(Entries(zip), "f").crc);
    }
}

TEST_F(MadeArchive, DataEndingBeforeTheCompressedSizeIsPrematureEnd) {
    Put("f", 100000);
    for (const char* level : {"-0", "-6"}) {
        SCOPED_TRACE(level);
        const Bytes zip = Zip(dir_, std::string(level) + " f");
        const Entry e = Find(Entries(zip), "f");
        Decode d(zip, e, "", e.data + e.compressed - 1);
        ExpectThrowWithText<EFatalUnzipError>(d, "Premature end of file reached");
    }
}

TEST_F(MadeArchive, DeflatedDataLongerThanDeclaredStopsAtTheDeclaredSize) {
    Put("f", 70000);
    const Bytes zip = Zip(dir_, "-6 f");
    Entry e = Find(Entries(zip), "f");
    e.uncompressed -= 1;
    Decode d(zip, e);
    EXPECT_THROW(d.Run(), EBiggerThanUncompressed);
    EXPECT_EQ(d.output.bytes.size(), 65536u);  // the last piece is not written
}

TEST_F(MadeArchive, EncryptedStoredAndDeflatedGiveTheSameBytes) {
    const Bytes data = Put("f", 50000);
    for (const char* level : {"-0", "-6"}) {
        SCOPED_TRACE(level);
        const Bytes zip = Zip(dir_, std::string("-P secret ") + level + " f");
        const Entry e = Find(Entries(zip), "f");
        ASSERT_EQ(e.flags & 1, 1);
        Decode d(zip, e, "secret");
        EXPECT_EQ(d.Run(), e.crc);
        EXPECT_EQ(d.output.bytes, data);
    }
}

TEST_F(MadeArchive, CorruptOrUnfinishedDeflateDataIsACompressionError) {
    Put("f", 5000);
    Bytes zip = Zip(dir_, "-6 f");
    Entry e = Find(Entries(zip), "f");
    {
        Entry cut = e;
        cut.compressed -= 10;  // the stream does not end within the entry
        Decode d(zip, cut);
        ExpectThrowWithText<EZCompressionError>(d, "error");
    }
    zip[e.data] |= 0x06;  // a block of the reserved type 3
    Decode d(zip, e);
    ExpectThrowWithText<EZCompressionError>(d, "error");
}

TEST_F(MadeArchive, WriteFailureCancellationAndProgress) {
    Put("f", 80000);
    const Bytes zip = Zip(dir_, "-6 f");
    const Entry e = Find(Entries(zip), "f");
    {
        Decode d(zip, e);
        d.output.fail = true;
        EXPECT_THROW(d.Run(), ECantWriteUCF);
    }
    {
        Decode d(zip, e);
        d.job.processMessages = [] { throw EUserCanceled(); };
        EXPECT_THROW(d.Run(), EUserCanceled);
        EXPECT_TRUE(d.input.reads.empty());
    }
    {
        Decode d(zip, e);
        std::vector<uint64_t> reports;
        d.job.progress = [&](uint64_t written) { reports.push_back(written); };
        d.Run();
        EXPECT_EQ(reports, (std::vector<uint64_t>{32768, 65536, 80000}));
    }
}

// Damaged data of the LZ methods: cut, garbled and run under each method
// and flag combination. Nothing may be written past the declared size or
// outside a buffer (the sanitizer build checks the latter); the decoder
// stops or produces wrong bytes.
TEST(MemberDecoder, DamagedShrinkReduceAndImplodeDataStaysInBounds) {
    std::mt19937 rng(12345);
    Bytes noise(20000);
    for (auto& b : noise) b = uint8_t(rng());
    std::vector<Bytes> samples{noise, Bytes(3000, 0), Bytes(3000, 0xFF)};
    if (fs::exists(WildZip() / "zip")) {
        for (const char* name : {"SHRUNK.ZIP", "Zip.reduce3.zip", "imploding-8Kdict-3trees.zip"}) {
            const Bytes zip = ReadFile(WildZip() / "zip" / name);
            for (const Entry& e : Entries(zip)) {
                Bytes data(zip.begin() + e.data, zip.begin() + e.data + e.compressed);
                samples.push_back(data);
                for (int k = 0; k < 8; ++k) data[rng() % data.size()] ^= uint8_t(1 + rng() % 255);
                samples.push_back(data);
                samples.push_back(Bytes(data.begin(), data.begin() + data.size() / 2));
            }
        }
    }
    for (const Bytes& data : samples) {
        for (uint16_t method = 1; method <= 6; ++method) {
            for (uint16_t flags : {0, 2, 4, 6}) {
                if (method != 6 && flags != 0) continue;
                Entry e;
                e.method = method;
                e.flags = flags;
                e.compressed = data.size();
                e.uncompressed = 40000;
                Decode d(data, e);
                try {
                    d.Run();
                } catch (const EBiggerThanUncompressed&) {
                }
                EXPECT_LE(d.output.bytes.size(), e.uncompressed);
            }
        }
    }
}

}  // namespace
}  // namespace qor::zip
