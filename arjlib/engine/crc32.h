#pragma once
// CRC-32 of archive headers and member data: the reflected polynomial
// 0xEDB88320, register preset to all ones, result complemented, through the
// platform layer's one CRC-32.
//
//   uint32_t reg = kCrc32Preset;
//   reg = Crc32Update(reg, data, size);   // as often as needed
//   uint32_t crc = Crc32Final(reg);       // compare with the stored CRC
#include <cstddef>
#include <cstdint>

#include "qor/platform/crc32.h"

namespace kelt {

constexpr uint32_t kCrc32Preset = 0xFFFFFFFFu;

// Advances the running register over `size` bytes.
inline uint32_t Crc32Update(uint32_t reg, const uint8_t* data, size_t size) {
    return ~qor::platform::Crc32(~reg, data, size);
}

inline uint32_t Crc32Final(uint32_t reg) { return ~reg; }

// CRC-32 of one buffer (preset, update, complement).
inline uint32_t Crc32(const uint8_t* data, size_t size) { return qor::platform::Crc32(0, data, size); }

}  // namespace kelt
