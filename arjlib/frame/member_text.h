#pragma once
// What the records and the listing show about a member beside its sizes:
// the attribute text. Every place that shows it uses this one function.
#include <cstdint>
#include <string>

namespace kelt {

// "---W" with A, S, H and R in places 1 to 4 for the archive (0x20),
// system (0x04), hidden (0x02) and read-only (0x01) bits.
std::string AttributeText(uint32_t attributes);

}  // namespace kelt
