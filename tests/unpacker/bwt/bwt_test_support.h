/*
 * Shared helpers for the .vesklib reader tests. ScratchTest gives each test a fresh folder and
 * removes it afterwards. PackMembers builds real archives through TArchiveWriter, while Le32 and
 * EmptyMembersArchive assemble container bytes by hand. ReadManifest and Sha256 let fixture tests
 * compare each extracted member with its recorded size and digest, and SKIP_WITHOUT_VESK_FIXTURES
 * skips those tests when the manifest is absent.
 */
#pragma once
// Helpers of the .vesklib reader tests: a scratch folder, small archives
// written through the reader's own records, and the fixtures' manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bwt/archive_writer.h"
#include "unpacker/shell/testutil/scratch.h"

namespace qor::bwt::test {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::WriteFile;

class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testutil::MakeScratchDir();
        // A failed scratch folder ends the test here, before any Path is built on an empty folder
        // text.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

// Writes (name, content) members into a new archive through the writer.
inline void PackMembers(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& members) {
    TArchiveWriter writer(archive);
    for (const auto& [name, content] : members) {
        size_t given = 0;
        // The callback hands out the content in pieces of at most size bytes and returns 0 once
        // everything has been given.
        ASSERT_TRUE(writer.AddMember(name, 0x30EF6DAF, 0x20, [&](uint8_t* buffer, size_t size) -> int64_t {
            const size_t n = std::min(size, content.size() - given);
            std::copy_n(content.data() + given, n, buffer);
            given += n;
            return static_cast<int64_t>(n);
        }));
    }
    // Called once, after all members are added.
    writer.Finish();
}

inline std::string Le32(uint32_t v) {
    // Low byte first: 409600 becomes the bytes 00 40 06 00.
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// An archive whose members have no blocks: "VLIB", one FILE record per
// name, then DEND.
inline std::string EmptyMembersArchive(const std::vector<std::string>& names) {
    std::string out = "VLIB";
    // The directory starts at offset 4, right after "VLIB", and the DEND trailer records that
    // offset.
    const uint32_t dir = static_cast<uint32_t>(out.size());
    // Each FILE record is the tag, six 32-bit fields and a NUL-terminated name; the time and
    // attribute values match those PackMembers passes.
    for (const auto& name : names)
        out += "FILE" + Le32(0) + Le32(0) + Le32(0) + Le32(4) + Le32(0x30EF6DAF) + Le32(0x20) + name + '\0';
    out += "DEND" + Le32(409600) + Le32(dir);
    return out;
}

inline fs::path VeskFixtures() { return fs::path(QOR_FIXTURES_DIR) / "vesklib"; }

struct ManifestRow {
    std::string archive, member, sha256, expect;
    long long size = -1;
    int blocks = 0;
};

inline std::vector<ManifestRow> ReadManifest() {
    std::ifstream in(VeskFixtures() / "MANIFEST.tsv");
    std::vector<ManifestRow> rows;
    std::string line;
    // The first line is a header and is skipped; lines with fewer than six tab-separated cells are
    // skipped too.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
        if (f.size() < 6) continue;
        ManifestRow r{f[0], f[1], f[3], ""};
        // A size of "-" is kept as -1.
        r.size = f[2] == "-" ? -1 : std::stoll(f[2]);
        r.blocks = std::stoi(f[4]);
        const auto eq = f[5].find('='), semi = f[5].find(';');
        // Keeps the text between the first '=' and the first ';' of the sixth cell; with no ';' it
        // runs to the end of the cell.
        r.expect = f[5].substr(eq + 1, semi - eq - 1);
        rows.push_back(r);
    }
    return rows;
}

inline std::string Sha256(const std::string& path) {
    std::string command = "sha256sum '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char digest[65] = {};
    // The first 64 characters of sha256sum's output are the hex digest; a failed popen gives an
    // empty string.
    const size_t n = fread(digest, 1, 64, pipe);
    pclose(pipe);
    return std::string(digest, n);
}

#define SKIP_WITHOUT_VESK_FIXTURES()                                                         \
    if (!fs::exists(VeskFixtures() / "MANIFEST.tsv"))                                        \
    GTEST_SKIP() << "no .vesklib fixtures at " << VeskFixtures() << " (they live in ../shared)"

}  // namespace qor::bwt::test
