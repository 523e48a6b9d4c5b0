#pragma once
// Member contents that the .vesklib writer must carry through unchanged:
// the sizes around a block's end, every byte value, long runs, random and
// text data.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vesklib_samples {

inline std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Lines of words from a small vocabulary: text-like, well compressible.
inline std::string Text(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"block", "sorting", "the", "of", "archive", "member", "value", "run",
                                         "model", "coder", "и", "файл"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += kWords[random() % 12];
        text += random() % 9 == 0 ? "\r\n" : " ";
    }
    text.resize(size);
    return text;
}

// (name, content) pairs; the names are plain file names.
inline std::vector<std::pair<std::string, std::string>> Members() {
    std::string allValues;
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v) allValues += static_cast<char>(round == 1 ? 255 - v : v);
    std::string runs = std::string(70000, '\0') + std::string(5, 'x') + std::string(200000, '\xFF') + "end";
    return {
        {"empty.bin", ""},
        {"one.bin", "a"},
        {"banana.txt", "banana"},
        {"values.bin", allValues},
        {"runs.bin", runs},
        {"full_block.bin", Text(409600, 1)},
        {"block_and_one.bin", Text(409601, 2)},
        {"random.bin", RandomBytes(300000, 3)},
        {"mixed.bin", Text(500000, 4) + RandomBytes(100000, 5) + std::string(9000, ' ')},
    };
}

}  // namespace vesklib_samples
