#pragma once
// Cabinets for the tests: made with gcab at test time (patched where a
// test needs a name or an attribute gcab does not write), and the wild
// cabinet fixtures with the members their MANIFEST.tsv expects.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cab_files {

namespace fs = std::filesystem;

inline bool HaveGcab() { return std::system("command -v gcab >/dev/null 2>&1") == 0; }

inline fs::path TempFolder(const std::string& tag) {
    fs::create_directories(QOR_TEST_TMP);
    std::string pattern = std::string(QOR_TEST_TMP) + "/" + tag + ".XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Writes `files` (stored path with '/', content) under root/src and packs
// them, in that order, into root/name; MSZIP when `compress`.
inline fs::path MakeCab(const fs::path& root, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& files, bool compress) {
    std::string list;
    for (const auto& [path, content] : files) {
        WriteFile(root / "src" / path, content);
        list += " '" + path + "'";
    }
    const fs::path cab = root / name;
    const std::string cmd = "cd '" + (root / "src").string() + "' && gcab -c " + (compress ? "-z " : "") + "'" +
                            cab.string() + "'" + list + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? cab : fs::path();
}

// Replaces every occurrence of `from` by `to` (same length) in a file.
inline int Patch(const fs::path& file, const std::string& from, const std::string& to) {
    std::string bytes = ReadFile(file);
    int n = 0;
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1), ++n)
        bytes.replace(at, from.size(), to);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    WriteFile(file, bytes);
    return n;
}

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline fs::path WildFolder() { return fs::path(QOR_FIXTURES_DIR) / "wild"; }

#ifdef QOR_TEST_DATA
// The small cabinets of the project's test data (tests/data/cab/make_cabs.py
// writes them and tells what each holds).
inline fs::path DataCab(const std::string& name) { return fs::path(QOR_TEST_DATA) / "cab" / name; }
#endif

struct Member {
    std::string name;  // stored name, '\' separated
    uint64_t size = 0;
    uint32_t crc = 0;
    bool fromPrevious = false;  // continued from the previous cabinet
};

// The CAB rows of the wild MANIFEST.tsv: cabinet path relative to wild/,
// and its members in archive order.
inline std::vector<std::pair<std::string, std::vector<Member>>> WildCabinets() {
    std::ifstream in(WildFolder() / "MANIFEST.tsv");
    std::vector<std::pair<std::string, std::vector<Member>>> out;
    std::string line;
    const std::regex member(R"(^\s*(.+?) \((\d+) bytes, crc32 ([0-9a-f]{8})(.*)\)\s*$)");
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
        if (f.size() < 7 || f[1] != "CAB") continue;
        std::vector<Member> members;
        std::stringstream list(f[6]);
        for (std::string item; std::getline(list, item, '|');) {
            std::smatch m;
            if (!std::regex_match(item, m, member)) continue;
            members.push_back({m[1], std::stoull(m[2]), uint32_t(std::stoul(m[3], nullptr, 16)),
                               m[4].str().find("continued from previous") != std::string::npos});
        }
        out.emplace_back(f[0], members);
    }
    return out;
}

}  // namespace cab_files
