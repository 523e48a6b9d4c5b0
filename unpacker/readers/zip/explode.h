#pragma once
// Method 6, imploded: a sliding dictionary of 4 or 8 KB with Shannon-Fano
// coded lengths and distances, and literals either coded by a third tree or
// stored as plain bytes.
#include <cstdint>

namespace qor::zip {

class MemberStream;

// One Shannon-Fano tree as a lookup table of its first `bits` bits, the
// longer codes in a list searched in order.
struct ShannonFanoTable {
    static constexpr int kMaxTableBits = 9;
    static constexpr int kMaxSymbols = 256;
    unsigned bits = 0;
    uint16_t lookup[1u << kMaxTableBits];  // symbol | length << 8, 0 = none
    int longCount = 0;
    uint16_t longCode[kMaxSymbols];
    uint8_t longLength[kMaxSymbols];
    uint8_t longSymbol[kMaxSymbols];
};

struct ImplodeTables {
    ShannonFanoTable literals;
    ShannonFanoTable lengths;
    ShannonFanoTable distances;
};

void Explode(MemberStream& stream, ImplodeTables& tables);

}  // namespace qor::zip
