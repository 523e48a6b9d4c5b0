#pragma once
// What the test doubles of the outside libraries share. A fake archive is a
// text file with one stored member name per line (raw bytes); a line that
// starts with '!' is a directive for the double instead. Every call appends
// one line to the file named by $FAKE_OUTSIDE_LOG, and an extracted member
// is written with the content "data of " + its name.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fake {

inline void Log(const std::string& line) {
    const char* path = std::getenv("FAKE_OUTSIDE_LOG");
    if (!path) return;
    if (FILE* f = std::fopen(path, "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

inline std::string Text(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

struct Archive {
    std::vector<std::string> names;
    std::vector<std::string> directives;
    bool Has(const std::string& directive) const {
        for (const auto& d : directives)
            if (d == directive) return true;
        return false;
    }
};

inline bool ReadArchive(const char* path, Archive& archive) {
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in) return false;
    for (std::string line; std::getline(in, line);)
        (line.rfind("!", 0) == 0 ? archive.directives : archive.names).push_back(line);
    return true;
}

// Writes a member at a path of the Windows form ('\' between folders),
// making the folders it needs.
inline bool WriteMember(std::string path, const std::string& name) {
    for (char& c : path)
        if (c == '\\') c = '/';
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0755);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "data of %s", name.c_str());
    std::fclose(f);
    return true;
}

// A stored name that ends in '\' is a folder: its header gives the name
// without the separator and the folder attribute, as plug-ins and the RAR
// library report folders.
inline bool IsFolder(const std::string& name) { return !name.empty() && name.back() == '\\'; }
constexpr uint32_t kFolderAttribute = 0x10;

template <typename T>
bool AllZero(const T& bytes) {
    for (auto b : bytes)
        if (b) return false;
    return true;
}

}  // namespace fake
