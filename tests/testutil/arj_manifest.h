#pragma once
// The ARJ fixtures' MANIFEST.tsv: one row per header (main header and every
// member), with the stored fields and what a correct extractor does.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace arj_manifest {

namespace fs = std::filesystem;

// The shared set, or the same set made in the build tree where that is
// missing (tests/arjlib/arj_fixtures.cmake).
#ifdef QOR_ARJ_FIXTURES_DIR
inline fs::path ArjFixtures() { return fs::path(QOR_ARJ_FIXTURES_DIR); }
#else
inline fs::path ArjFixtures() { return fs::path(QOR_FIXTURES_DIR) / "arj"; }
#endif

struct ManifestRow {
    std::string archive, name, readerName, comment, expected, expect, notes;
    int hdr = 0, host = 0, method = -1, type = 0, flags = 0, fspos = 0;
    uint64_t orig = 0, comp = 0;
    uint32_t crc = 0, time = 0, attr = 0;
};

// Text fields escape bytes as \xNN.
inline std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            out += char(std::stoi(s.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::vector<ManifestRow> ReadManifest() {
    std::ifstream in(ArjFixtures() / "MANIFEST.tsv");
    std::vector<ManifestRow> rows;
    std::string line;
    std::getline(in, line);  // column names
    auto num = [](const std::string& s, int base) -> uint64_t { return s == "-" ? 0 : std::stoull(s, nullptr, base); };
    auto text = [](const std::string& s) { return s == "-" ? std::string() : Unescape(s); };
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell);
        if (f.size() < 24) continue;
        ManifestRow r;
        r.archive = f[0];
        r.hdr = std::stoi(f[1]);
        r.name = Unescape(f[3]);
        r.readerName = Unescape(f[4]);
        r.host = std::stoi(f[5]);
        r.flags = int(num(f[7], 16));
        r.method = f[8] == "-" ? -1 : std::stoi(f[8]);
        r.type = std::stoi(f[9]);
        r.orig = num(f[11], 10);
        r.comp = num(f[12], 10);
        r.crc = uint32_t(num(f[13], 16));
        r.time = uint32_t(num(f[14], 16));
        r.attr = uint32_t(num(f[16], 16));
        r.fspos = int(num(f[17], 10));
        r.comment = text(f[18]);
        r.expected = text(f[21]);
        r.expect = f[22];
        r.notes = f[23];
        rows.push_back(r);
    }
    return rows;
}

// The rows of each archive, in archive order.
inline std::map<std::string, std::vector<ManifestRow>> ManifestByArchive() {
    std::map<std::string, std::vector<ManifestRow>> out;
    for (auto& r : ReadManifest()) out[r.archive].push_back(r);
    return out;
}

}  // namespace arj_manifest
