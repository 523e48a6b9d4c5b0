#include "engine/crc32.h"

#include <array>
#include <cstring>

namespace kelt {
namespace {

// Eight tables: table[0] is the classic byte table, table[k] advances a byte
// that sits k positions further back, so eight bytes fold in one step.
struct Crc32Tables {
    std::array<std::array<uint32_t, 256>, 8> t{};
    constexpr Crc32Tables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

constexpr Crc32Tables kTables{};

inline uint32_t LoadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

uint32_t Crc32Update(uint32_t reg, const uint8_t* data, size_t size) {
    const auto& t = kTables.t;
    while (size >= 8) {
        uint32_t lo = LoadLe32(data) ^ reg;
        uint32_t hi = LoadLe32(data + 4);
        reg = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        data += 8;
        size -= 8;
    }
    while (size--) reg = (reg >> 8) ^ t[0][(reg ^ *data++) & 0xFF];
    return reg;
}

}  // namespace kelt
