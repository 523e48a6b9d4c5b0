// Entries whose data does not hold what the directory says: data that ends
// before the stored size, and entries that share their data with another.
// Each such entry fails on its own; the others still come out.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "qor/platform/ui.h"
#include "testutil/zip_builder.h"
#include "zip/zip_engine.h"
#include "zip_test_scratch.h"

namespace qor::zip::test {
namespace {

namespace fs = std::filesystem;
using testutil::ZipBuilder;
using testutil::ZipTestEntry;

std::string RawDeflate(const std::string& data) {
    std::string out(compressBound(static_cast<uLong>(data.size())) + 64, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

class DamagedEntries : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        previous_ = platform::InstallUi(std::make_shared<platform::ScriptedUi>());
        out_ = dir_ + "/out";
    }
    void TearDown() override {
        platform::InstallUi(previous_);
        ScratchTest::TearDown();
    }
    // Reads `bytes` as archive `name` with the folders kept, as zipx does;
    // the outcome of every selected entry lands in outcomes_.
    TZipEngine& Open(const std::string& bytes, const std::string& name) {
        WriteFile(dir_ + "/" + name, bytes);
        engine_ = std::make_unique<TZipEngine>();
        engine_->SetZipName(dir_ + "/" + name);
        engine_->SetDestDir(out_);
        engine_->RecreateDirs = true;
        engine_->OverwriteMode = TOverwriteMode::Always;
        engine_->OnEntryDone = [this](const TZipHeaderInfo& entry, const std::string&, EntryOutcome outcome) {
            outcomes_.emplace_back(entry.Path(), outcome);
        };
        engine_->ReadDirectory();
        outcomes_.clear();
        return *engine_;
    }

    std::shared_ptr<platform::UiService> previous_;
    std::unique_ptr<TZipEngine> engine_;
    std::string out_;
    std::vector<std::pair<std::string, EntryOutcome>> outcomes_;
};

// The data decodes to six bytes and the CRC-32 is theirs: only the count
// written against the stored size shows that data is missing. No file is
// left (not the six bytes, nor a file grown to the stored size).
TEST_F(DamagedEntries, DataShorterThanTheStoredSizeFailsTheEntry) {
    const std::string six = "abcdef";
    std::string whole;
    for (int i = 0; i < 1000; ++i) whole += static_cast<char>((i * 7919) >> 3);
    struct Case {
        const char* what;
        uint16_t method;
        std::string data;
        uint64_t size;
        uint32_t crc;
        bool zip64;
    };
    const Case cases[] = {
        {"stored, 1,000 declared", 0, six, 1000, Crc(six), false},
        {"deflated, 1,000 declared", 8, RawDeflate(six), 1000, Crc(six), false},
        {"deflated, 4 GiB declared", 8, RawDeflate(six), 0xFFFFFFFEu, Crc(six), false},
        {"deflated, ZIP64, 2^62 declared", 8, RawDeflate(six), uint64_t{1} << 62, Crc(six), true},
        {"deflate stream cut after 12 bytes", 8, RawDeflate(whole).substr(0, 12), 1000, Crc(whole), false},
    };
    int round = 0;
    for (const Case& c : cases) {
        ZipTestEntry e;
        e.name = "short.bin", e.method = c.method, e.data = c.data, e.decodedSize = c.size, e.decodedCrc = c.crc,
        e.zip64 = c.zip64;
        TZipEngine& engine = Open(ZipBuilder().Add(e).Add("next.txt", "n").Bytes(), "s" + std::to_string(round++) + ".zip");
        engine.DoAll = true;
        EXPECT_EQ(engine.ExtractSelected(), 1) << c.what;
        const std::vector<std::pair<std::string, EntryOutcome>> expected = {
            {"short.bin", EntryOutcome::BadData}, {"next.txt", EntryOutcome::Extracted}};
        EXPECT_EQ(outcomes_, expected) << c.what;
        EXPECT_FALSE(fs::exists(out_ + "/short.bin")) << c.what;
        EXPECT_EQ(ReadFile(out_ + "/next.txt"), "n") << c.what;
        fs::remove_all(out_);
    }
}

// Directory entries pointing at a local entry already used, and a local
// entry lying inside another entry's stored data: the entry that comes
// later in the directory is refused, the rest come out.
TEST_F(DamagedEntries, EntriesSharingTheirDataAreRefused) {
    // b.txt and c.txt point at a.txt's local entry, with its size and CRC.
    std::string many = ZipBuilder().Add("a.txt", "shared").Add("b.txt", "shared").Add("c.txt", "shared").Add(
                                        "e.txt", "own").Bytes();
    ASSERT_TRUE(testutil::PointCentralEntryAt(many, "b.txt", 0));
    ASSERT_TRUE(testutil::PointCentralEntryAt(many, "c.txt", 0));
    // outer.bin stores a whole local entry of inner.txt; the directory also
    // lists inner.txt at that place inside outer.bin's data.
    const std::string innerArchive = ZipBuilder().Add("inner.txt", "in").Bytes();
    const std::string innerLocal = innerArchive.substr(0, innerArchive.find("PK\x01\x02"));
    std::string quoted = ZipBuilder().Add("outer.bin", innerLocal).Add("inner.txt", "in").Bytes();
    ASSERT_TRUE(testutil::PointCentralEntryAt(quoted, "inner.txt", 30 + 9));

    using O = EntryOutcome;
    const struct {
        std::string bytes;
        int extracted;
        std::vector<std::pair<std::string, EntryOutcome>> outcomes;
    } cases[] = {
        {many, 2, {{"a.txt", O::Extracted}, {"b.txt", O::SharedData}, {"c.txt", O::SharedData}, {"e.txt", O::Extracted}}},
        {quoted, 1, {{"outer.bin", O::Extracted}, {"inner.txt", O::SharedData}}},
    };
    int round = 0;
    for (const auto& c : cases) {
        TZipEngine& engine = Open(c.bytes, "o" + std::to_string(round++) + ".zip");
        engine.DoAll = true;
        EXPECT_EQ(engine.ExtractSelected(), c.extracted) << round;
        EXPECT_EQ(outcomes_, c.outcomes) << round;
        for (const auto& [name, outcome] : c.outcomes)
            EXPECT_EQ(fs::exists(out_ + "/" + name), outcome == O::Extracted) << name;
        fs::remove_all(out_);
    }

    // Chosen alone, a later entry is still measured against the ones before
    // it: b.txt is refused whether or not a.txt is extracted with it.
    TZipEngine& engine = Open(many, "alone.zip");
    EXPECT_EQ(engine.ExtractEntry(1), 0);
    EXPECT_EQ(outcomes_, (std::vector<std::pair<std::string, EntryOutcome>>{{"b.txt", O::SharedData}}));
    EXPECT_FALSE(fs::exists(out_ + "/b.txt"));
    EXPECT_EQ(engine.ExtractEntry(3), 1);
    EXPECT_EQ(ReadFile(out_ + "/e.txt"), "own");
}

}  // namespace
}  // namespace qor::zip::test
