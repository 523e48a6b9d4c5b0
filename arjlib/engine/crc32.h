#pragma once
// CRC-32 of archive headers and member data: the reflected polynomial
// 0xEDB88320, register preset to all ones, result complemented.
//
//   uint32_t reg = kCrc32Preset;
//   reg = Crc32Update(reg, data, size);   // as often as needed
//   uint32_t crc = Crc32Final(reg);       // compare with the stored CRC
#include <cstddef>
#include <cstdint>

namespace kelt {

constexpr uint32_t kCrc32Preset = 0xFFFFFFFFu;

// Advances the running register over `size` bytes (carry-less multiplication
// on processors that have it, else eight bytes per table step).
uint32_t Crc32Update(uint32_t reg, const uint8_t* data, size_t size);
// The same with the tables alone (the reference the fast path is tested
// against).
uint32_t Crc32UpdateTable(uint32_t reg, const uint8_t* data, size_t size);

inline uint32_t Crc32Final(uint32_t reg) { return ~reg; }

// CRC-32 of one buffer (preset, update, complement).
inline uint32_t Crc32(const uint8_t* data, size_t size) {
    return Crc32Final(Crc32Update(kCrc32Preset, data, size));
}

}  // namespace kelt
