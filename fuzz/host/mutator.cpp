#include "mutator.h"

#include <cstring>
#include <string_view>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace kelt_fuzz {
namespace {

constexpr size_t kBasicMax = 2217;

uint32_t Crc32(const uint8_t* p, size_t n) {
    static uint32_t table[256] = {};
    if (!table[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Position of the next header id (0x60 `second`) at or after `from`, or `size`.
size_t NextId(const uint8_t* d, size_t size, size_t from, uint8_t second) {
    for (size_t i = from; i + 1 < size; ++i)
        if (d[i] == 0x60 && d[i + 1] == second) return i;
    return size;
}

// An archive (header id 0x60 0xEA, each member's data after its header) or
// a header index (0x60 0xFA, each member header followed by the 64-bit
// position of its data), whichever id comes first.
void RenewPiece(uint8_t* d, size_t size) {
    const size_t archiveAt = NextId(d, size, 0, 0xEA), indexAt = NextId(d, size, 0, 0xFA);
    const bool index = indexAt < archiveAt;
    const uint8_t second = index ? 0xFA : 0xEA;
    size_t pos = index ? indexAt : archiveAt;
    bool main = true;
    while (pos + 4 <= size) {
        if (d[pos] != 0x60 || d[pos + 1] != second) {
            pos = NextId(d, size, pos, second);
            continue;
        }
        const size_t basic = Get16(d + pos + 2);
        if (basic == 0) {
            pos = NextId(d, size, pos + 4, second);  // an end marker: a later header may still be read
            main = true;
            continue;
        }
        if (basic > kBasicMax || pos + 4 + basic + 4 > size) {
            pos = NextId(d, size, pos + 2, second);
            continue;
        }
        uint8_t* b = d + pos + 4;
        const uint32_t crc = Crc32(b, basic);
        for (int k = 0; k < 4; ++k) b[basic + k] = static_cast<uint8_t>(crc >> (8 * k));
        size_t next = pos + 4 + basic + 4;
        // Extended headers.
        while (next + 2 <= size) {
            const size_t ext = Get16(d + next);
            next += 2;
            if (ext == 0) break;
            next += ext + 4;
        }
        if (!main) next += index ? 8 : (basic >= 16 ? Get32(b + 12) : 0);  // data position, or the data
        main = false;
        pos = next;
    }
}

}  // namespace

void RenewHeaderCrcs(uint8_t* data, size_t size, const char* separator) {
    if (!separator) {
        RenewPiece(data, size);
        return;
    }
    const std::string_view sep(separator);
    std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (;;) {
        size_t k = all.find(sep, start);
        size_t end = k == std::string_view::npos ? size : k;
        RenewPiece(data + start, end - start);
        if (k == std::string_view::npos) break;
        start = k + sep.size();
    }
}

size_t MutateArchive(uint8_t* data, size_t size, size_t maxSize, unsigned seed, const char* separator) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    // One mutation in eight keeps its header CRCs as they came out.
    if (seed % 8 != 0) RenewHeaderCrcs(data, size, separator);
    return size;
}

}  // namespace kelt_fuzz
