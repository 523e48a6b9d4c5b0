/*
 * Computes the running CRC-32 register over a byte buffer. Crc32Update sends buffers of 128 bytes
 * or more to the carry-less-multiply folding path when the CPU has PCLMUL and SSE4.1, handing it
 * the largest multiple of 16 bytes. It finishes the rest with the eight-table path, which
 * Crc32UpdateTable always uses alone. Both paths take and return the register without
 * complementing it, so the caller presets and finishes it.
 */
#include "engine/crc32.h"

#include <array>
#include <cstring>

#include "qor/platform/byte_order.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kelt {
namespace {

// Eight tables: table[0] is the classic byte table, table[k] advances a byte
// that sits k positions further back, so eight bytes fold in one step.
struct Crc32Tables {
    std::array<std::array<uint32_t, 256>, 8> t{};
    constexpr Crc32Tables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Reflected bit-by-bit division by 0xEDB88320 gives the classic one-byte table.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

// Built at compile time, so no start-up order matters.
constexpr Crc32Tables kTables{};

uint32_t Crc32Table(uint32_t reg, const uint8_t* data, size_t size);

#if defined(__x86_64__)
// Carry-less multiplication folding (four 128-bit lanes, then one, then a
// Barrett reduction) for buffers of at least 64 bytes whose length is a
// multiple of 16. Takes and returns the running register.
[[gnu::target("pclmul,sse4.1")]] inline __m128i Load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Folds the 128-bit accumulator forward by one lane with the constants in
// `k` and adds the next lane.
[[gnu::target("pclmul,sse4.1")]] inline __m128i Fold(__m128i acc, __m128i k, __m128i next) {
    __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
    __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, next), lo);
}

[[gnu::target("pclmul,sse4.1")]] uint32_t Crc32Fold(uint32_t reg, const uint8_t* buf, size_t len) {
    alignas(16) static const uint64_t k1k2[2] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t k3k4[2] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t k5k0[2] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[2] = {0x01db710641, 0x01f7011641};

    __m128i x1 = Load16(buf), x2 = Load16(buf + 16), x3 = Load16(buf + 32), x4 = Load16(buf + 48);
    // The incoming register is mixed into the first four data bytes, as the table path does with
    // its first word.
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(int(reg)));
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    buf += 64;
    len -= 64;
    // Four 16-byte lanes advance together, 64 bytes per round; len stays a multiple of 16
    // throughout.
    while (len >= 64) {
        __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
        __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
        __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
        x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
        x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), Load16(buf));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), Load16(buf + 16));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), Load16(buf + 32));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), Load16(buf + 48));
        buf += 64;
        len -= 64;
    }
    // The four lanes collapse into one, then whole 16-byte blocks are folded in one at a time.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = Fold(x1, x0, x2);
    x1 = Fold(x1, x0, x3);
    x1 = Fold(x1, x0, x4);
    while (len >= 16) {
        x1 = Fold(x1, x0, Load16(buf));
        buf += 16;
        len -= 16;
    }
    // 128 bits to 64.
    x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
    x3 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_srli_si128(x1, 8);
    x1 = _mm_xor_si128(x1, x2);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, x3);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    // Barrett reduction to 32 bits.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2 = _mm_and_si128(x1, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
    x2 = _mm_and_si128(x2, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return uint32_t(_mm_extract_epi32(x1, 1));
}

// Tested once at static initialisation; the fold path runs only when both CPU features are
// present.
const bool kHaveFold = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#endif

}  // namespace

uint32_t Crc32Update(uint32_t reg, const uint8_t* data, size_t size) {
#if defined(__x86_64__)
    if (size >= 128 && kHaveFold) {
        // The fold needs at least 64 bytes in multiples of 16: with size 200, bulk is 192, which
        // is folded, and the last 8 bytes go through the table.
        size_t bulk = size & ~size_t(15);
        reg = Crc32Fold(reg, data, bulk);
        data += bulk;
        size -= bulk;
    }
#endif
    return Crc32Table(reg, data, size);
}

namespace {

uint32_t Crc32Table(uint32_t reg, const uint8_t* data, size_t size) {
    const auto& t = kTables.t;
    while (size >= 8) {
        // The little-endian load puts the earliest byte in the low bits, and XOR with the register
        // stands for feeding those four bytes in.
        uint32_t lo = qor::platform::GetLE32(data) ^ reg;
        uint32_t hi = qor::platform::GetLE32(data + 4);
        // The oldest byte must still pass seven more bytes, so it uses t[7]; the newest uses t[0].
        reg = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        data += 8;
        size -= 8;
    }
    while (size--) reg = (reg >> 8) ^ t[0][(reg ^ *data++) & 0xFF];
    return reg;
}

}  // namespace

uint32_t Crc32UpdateTable(uint32_t reg, const uint8_t* data, size_t size) { return Crc32Table(reg, data, size); }

}  // namespace kelt
