#pragma once
// The values that the arithmetic coder codes for one block: the stored column
// move-to-front coded, each run of zero indices as bijective base-2 digits
// (kRunDigit1 worth 1, kRunDigit2 worth 2 at their place, least significant
// first), each other index i as value i + 1, and kEndOfBlock at the end.
#include <cstdint>
#include <vector>

namespace qor::bwt {

void MakeCodedValues(const uint8_t* column, int32_t length, std::vector<uint16_t>& values);

}  // namespace qor::bwt
