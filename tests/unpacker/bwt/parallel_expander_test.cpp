// Blocks expanded ahead on worker threads must come out exactly as block by
// block on one thread: the same bytes, the same CRC verdicts and messages,
// the same error at the same block, on sound archives and on damaged ones
// (misplaced, cut, flipped, a packed size off by one).
#include <random>

#include "bwt/archive_writer.h"
#include "bwt/expander.h"
#include "bwt/parallel_expander.h"
#include "bwt_test_support.h"
#include "testutil/vesklib_samples.h"

namespace qor::bwt::test {
namespace {

// The defaulted == compares the bytes, the per-block CRC verdicts and the error text together.
// Threaded and single-thread runs must therefore agree on all three.
struct MemberOutcome {
    std::string bytes;
    std::vector<bool> blockOk;
    std::string error;  // the exception that ended the member, if any
    bool operator==(const MemberOutcome&) const = default;
};

// boxes holds the texts recorded by the scripted UI, and openError is set when opening or setup
// throws. reexpanded is filled only when worker threads are used, so it stays 0 for threads 0.
struct Outcome {
    std::vector<MemberOutcome> members;
    std::vector<std::string> boxes;
    std::string openError;
    int64_t reexpanded = 0;
};

// gtest uses this printer when a member comparison fails; it prints the byte count and verdicts
// rather than the bytes themselves.
std::ostream& operator<<(std::ostream& out, const MemberOutcome& m) {
    out << m.bytes.size() << " bytes, blocks";
    for (bool ok : m.blockOk) out << (ok ? " ok" : " CRC");
    return out << (m.error.empty() ? "" : ", error: " + m.error);
}

class ParallelExpanderTest : public ScratchTest {
protected:
    // Every member as the vesklib tool takes them: an error ends the member
    // only. threads 0 expands block by block with the expander alone.
    Outcome Expand(const std::string& archivePath, int threads) {
        Outcome result;
        // The UI scope spans the whole run, and boxTexts is read after the outer try, so boxes
        // raised before an open error are still kept.
        testutil::ScriptedUiScope ui;
        try {
            TArchiveFile archive(archivePath, true);
            TExpander expander;
            std::unique_ptr<TParallelExpander> ahead;
            // Each chain is a member's first block offset and its block count; the parallel
            // expander gets every chain before any block is asked for.
            if (threads > 0) {
                std::vector<TBlockChain> chains;
                for (int m = 0; m < archive.FCentralDir->Count(); ++m)
                    chains.push_back({archive.FCentralDir->Item(m).DataOffset, archive.FCentralDir->Item(m).BlockCount});
                ahead = std::make_unique<TParallelExpander>(archive, expander, chains, threads);
            }
            for (int m = 0; m < archive.FCentralDir->Count(); ++m) {
                const TCentralFileHeader& record = archive.FCentralDir->Item(m);
                MemberOutcome member;
                // The file name depends on the thread count, and fmCreate empties it for each
                // member.
                const std::string out = Path("out" + std::to_string(threads));
                try {
                    TFileStream output(out, fmCreate);
                    // Only the single-thread path seeks: the bare expander reads from the
                    // archive's current position, while the parallel expander is told the member
                    // and block. Members with no blocks skip the seek.
                    if (!ahead && record.BlockCount > 0) archive.SmartSeek(static_cast<int32_t>(record.DataOffset), 0);
                    // Blocks are asked for in order, one after another into the same output, as
                    // the single-thread expander reads them.
                    for (uint32_t b = 0; b < record.BlockCount; ++b) {
                        if (ahead) {
                            ahead->ExpandBlock(m, b, output);
                            member.blockOk.push_back(ahead->BlockOk());
                        } else {
                            expander.ExpandBlock(archive, output);
                            member.blockOk.push_back(expander.BlockOk());
                        }
                    }
                } catch (const std::exception& e) {
                    member.error = e.what();
                }
                // output was destroyed when its try block ended, normally or by an exception, so
                // the file is closed before it is read back.
                member.bytes = ReadFile(out);
                result.members.push_back(member);
            }
            // Read once, after every member, as a total for the whole archive.
            if (ahead) result.reexpanded = ahead->Reexpanded();
        } catch (const std::exception& e) {
            // A failure while opening or building the parallel expander leaves members empty and
            // records only the message.
            result.openError = e.what();
        }
        result.boxes = ui.boxTexts();
        return result;
    }

    // Expands `archive` block by block and with 2 and 3 workers; all must agree.
    Outcome ExpectSameEverywhere(const std::string& archive) {
        // The block-by-block run is the reference every threaded run is compared against.
        const Outcome one = Expand(archive, 0);
        for (int threads : {2, 3}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const Outcome many = Expand(archive, threads);
            EXPECT_EQ(many.openError, one.openError);
            EXPECT_EQ(many.boxes, one.boxes);
            EXPECT_EQ(many.members.size(), one.members.size());
            for (size_t m = 0; m < std::min(many.members.size(), one.members.size()); ++m)
                EXPECT_EQ(many.members[m], one.members[m]) << "member " << m;
            // Returns the three-thread outcome so callers can check its reexpanded count; the
            // two-thread run is only compared.
            if (threads == 3) return many;
        }
        return one;
    }

    // Where each block of each member starts in an archive of our writer
    // (each takes exactly its packed size).
    static std::vector<std::vector<uint32_t>> BlockStarts(const std::string& path) {
        std::vector<std::vector<uint32_t>> starts;
        TArchiveFile archive(path, true);
        const std::string bytes = ReadFile(path);
        for (int m = 0; m < archive.FCentralDir->Count(); ++m) {
            const TCentralFileHeader& record = archive.FCentralDir->Item(m);
            std::vector<uint32_t> member;
            uint32_t at = record.DataOffset;
            for (uint32_t b = 0; b < record.BlockCount; ++b) {
                member.push_back(at);
                uint32_t packed = 0;
                // The packed size sits 8 bytes into each block header. The 20-byte header plus the
                // packed bytes give the next start: a block at 4 with packed size 1000 puts the
                // next one at 1024.
                std::memcpy(&packed, bytes.data() + at + 8, 4);
                at += 20 + packed;
            }
            starts.push_back(member);
        }
        return starts;
    }
};

TEST_F(ParallelExpanderTest, SoundArchiveNeedsNoBlockExpandedTwice) {
    auto members = vesklib_samples::Members();
    // One million bytes makes three blocks, so expansion ahead has blocks beyond the first to work
    // on.
    members.emplace_back("three_blocks.txt", vesklib_samples::Text(1000000, 6));
    PackMembers(Path("all.vesklib"), members);
    const Outcome many = ExpectSameEverywhere(Path("all.vesklib"));
    ASSERT_EQ(many.members.size(), members.size());
    // == inside EXPECT_TRUE, so a failure does not print whole member contents.
    for (size_t m = 0; m < members.size(); ++m) EXPECT_TRUE(many.members[m].bytes == members[m].second) << m;
    // With no damage, every block expanded ahead is used as it is and none is expanded a second
    // time.
    EXPECT_EQ(many.reexpanded, 0);
    EXPECT_TRUE(many.boxes.empty());
}

TEST_F(ParallelExpanderTest, ArchiveThatCannotBeOpenedAgainIsExpandedFromItsOwnHandle) {
    const std::string text = vesklib_samples::Text(900000, 13);
    PackMembers(Path("gone.vesklib"), {{"t.txt", text}});
    TArchiveFile archive(Path("gone.vesklib"), true);
    // After the file is removed, no new handle can be opened by its path. The parallel expander
    // must therefore read through the archive's own handle.
    fs::remove(Path("gone.vesklib"));  // still read through the open handle
    TExpander expander;
    const TCentralFileHeader& record = archive.FCentralDir->Item(0);
    TParallelExpander ahead(archive, expander, {{record.DataOffset, record.BlockCount}}, 2);
    {
        TFileStream output(Path("out"), fmCreate);
        for (uint32_t b = 0; b < record.BlockCount; ++b) {
            ahead.ExpandBlock(0, b, output);
            EXPECT_TRUE(ahead.BlockOk());
        }
    }
    EXPECT_TRUE(ReadFile(Path("out")) == text);
    // 900,000 bytes at 409,600 per block is three blocks, and with the file gone all three are
    // counted as expanded again.
    EXPECT_EQ(ahead.Reexpanded(), 3);
}

TEST_F(ParallelExpanderTest, DamagedArchivesComeOutAsBlockByBlock) {
    // a.txt (900,000 bytes) gives three blocks, b.bin one block and c.txt (500,000 bytes) two.
    PackMembers(Path("base.vesklib"), {{"a.txt", vesklib_samples::Text(900000, 7)},
                                {"b.bin", vesklib_samples::RandomBytes(5000, 8)},
                                {"c.txt", vesklib_samples::Text(500000, 9)}});
    const std::string base = ReadFile(Path("base.vesklib"));
    const auto starts = BlockStarts(Path("base.vesklib"));
    ASSERT_EQ(starts[0].size(), 3u);
    // Most damage targets the start of a.txt's second block, which is expanded ahead while the
    // first is still being used.
    const uint32_t second = starts[0][1];
    // The delta is added modulo 2^32, so -1 wraps through the unsigned conversion and subtracts
    // one, and 1 << 30 pushes the size past the end of the file.
    auto packedSizeBy = [&](uint32_t at, int delta) {
        std::string s = base;
        uint32_t packed = 0;
        std::memcpy(&packed, s.data() + at + 8, 4);
        packed += static_cast<uint32_t>(delta);
        std::memcpy(s.data() + at + 8, &packed, 4);
        return s;
    };
    // Bytes the decoder never reads, put after a block's coded bytes and
    // counted in its packed size: the next block is then not where the
    // packed size says, and reading ahead finds a sound block there.
    auto paddedBlock = [&](uint32_t at) {
        std::string s = base;
        uint32_t packed = 0;
        std::memcpy(&packed, s.data() + at + 8, 4);
        // end is the first byte after this block's coded bytes, where the next block's header
        // starts.
        const uint32_t end = at + 20 + packed;
        // The insertion shifts every later byte by 4, so the directory offset and any member
        // offsets at or past end are moved by 4 below.
        s.insert(end, "PAD!");
        packed += 4;
        std::memcpy(s.data() + at + 8, &packed, 4);
        uint32_t dir = 0;
        // The last four bytes of the archive hold the directory offset, which also moved by 4.
        std::memcpy(&dir, s.data() + s.size() - 4, 4);
        dir += 4;
        std::memcpy(s.data() + s.size() - 4, &dir, 4);
        // Directory records are walked while each starts with "FILE". A record's data offset is at
        // +16 and its name starts at +28. The next record begins after that name's terminating
        // null.
        for (size_t r = dir; s.compare(r, 4, "FILE") == 0; r = s.find('\0', r + 28) + 1) {
            uint32_t offset = 0;
            std::memcpy(&offset, s.data() + r + 16, 4);
            // A member whose data starts exactly at end, the first block of the next member, moves
            // too; the padded block's own member does not.
            if (offset >= end) offset += 4;
            std::memcpy(s.data() + r + 16, &offset, 4);
        }
        return s;
    };
    struct Case {
        const char* what;
        std::string archive;
        bool reexpands;
    } cases[] = {
        {"CRC field flipped", [&] { auto s = base; s[second + 4] ^= 1; return s; }(), true},
        {"coded byte flipped", [&] { auto s = base; s[second + 600] ^= 0x10; return s; }(), true},
        {"signature broken", [&] { auto s = base; s[second + 3] = 'X'; return s; }(), true},
        {"packed size one more", packedSizeBy(starts[0][0], 1), true},
        {"packed size one less", packedSizeBy(starts[0][0], -1), true},
        {"bytes past the coded ones", paddedBlock(starts[0][0]), true},
        {"packed size past the file", packedSizeBy(second, 1 << 30), true},
        {"member starts mid-block", [&] {
             auto s = base;
             // Seven bytes before b.bin's first block lies inside a.txt's last block.
             const uint32_t inside = starts[1][0] - 7;
             // rfind locates a directory record by the 16 bytes in front of its data offset, and
             // that offset is pointed at inside.
             const size_t dir = s.rfind("FILE" + Le32(0) + Le32(0) + Le32(1));
             std::memcpy(s.data() + dir + 16, &inside, 4);
             return s;
         }(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("damaged.vesklib"), c.archive);
        const Outcome many = ExpectSameEverywhere(Path("damaged.vesklib"));
        // Every damage case makes at least one block expanded ahead be expanded again.
        EXPECT_EQ(many.reexpanded > 0, c.reexpands);
    }
}

TEST_F(ParallelExpanderTest, RandomDamageComesOutAsBlockByBlock) {
    PackMembers(Path("base.vesklib"), {{"a.txt", vesklib_samples::Text(300000, 10)},
                                {"b.txt", vesklib_samples::Text(70000, 11)},
                                {"c.bin", vesklib_samples::RandomBytes(3000, 12)}});
    const std::string base = ReadFile(Path("base.vesklib"));
    const auto starts = BlockStarts(Path("base.vesklib"));
    // Flips outside the headers land between byte 4, just after the signature, and dataEnd.
    const size_t dataEnd = base.rfind("FILE" + Le32(0));
    // A fixed seed makes every run of the test use the same forty damaged archives.
    std::mt19937 random(2026);
    for (int round = 0; round < 40; ++round) {
        std::string s = base;
        // round % 3 + 1 flips per round: one, two or three.
        for (int k = 0; k <= round % 3; ++k) {
            // Mostly the headers, where damage moves places and sizes.
            const bool header = random() % 2 == 0;
            const auto& member = starts[random() % starts.size()];
            // A header flip hits one of the first 20 bytes of a random block of a random member;
            // otherwise any byte from 4 up to dataEnd.
            const size_t at = header ? member[random() % member.size()] + random() % 20 : 4 + random() % (dataEnd - 4);
            // Flips exactly one bit of the chosen byte.
            s[at] = static_cast<char>(s[at] ^ (1 << (random() % 8)));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        WriteFile(Path("damaged.vesklib"), s);
        // There is no expected output here; only agreement between one thread and many is checked.
        ExpectSameEverywhere(Path("damaged.vesklib"));
    }
}

TEST_F(ParallelExpanderTest, FixturesComeOutAsBlockByBlock) {
    SKIP_WITHOUT_VESK_FIXTURES();
    for (const auto& entry : fs::directory_iterator(VeskFixtures())) {
        if (entry.path().extension() != ".vesklib") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Outcome many = ExpectSameEverywhere(entry.path().string());
        // Only damaged blocks are expanded a second time.
        int damagedBlocks = 0;
        for (const auto& m : many.members)
            damagedBlocks += static_cast<int>(std::count(m.blockOk.begin(), m.blockOk.end(), false)) + !m.error.empty();
        EXPECT_EQ(many.reexpanded, damagedBlocks);
    }
}

}  // namespace
}  // namespace qor::bwt::test
