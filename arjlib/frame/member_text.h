#pragma once
// What the records and the listing show about a member beside its sizes:
// the attribute text and the compression ratio. Every place that shows
// them uses these functions.
#include <cstdint>
#include <string>

namespace kelt {

// "---W" with A, S, H and R in places 1 to 4 for the archive (0x20),
// system (0x04), hidden (0x02) and read-only (0x01) bits.
std::string AttributeText(uint32_t attributes);

// compressed * 1000 / original in per mille (integer division), 0 when
// original is 0. Exact for any two 64-bit sizes (the product is taken in
// 128 bits); a quotient beyond 64 bits, possible only when compressed is
// far larger than original, is held at UINT64_MAX. Above 1000 when the
// member grew. Callers that show the ratio in a narrower field hold it at
// that field's largest value themselves.
uint64_t RatioPermille(uint64_t compressed, uint64_t original);

// The ratio as the 16-bit field of the member, notification and
// enumeration records holds it: held at 0xFFFF.
uint16_t RatioField(uint64_t compressed, uint64_t original);

}  // namespace kelt
