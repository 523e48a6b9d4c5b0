#pragma once
// Method 1, shrunk: dynamic LZW with codes of 9 to 13 bits, the escape code
// 256 followed by 1 (one bit more per code) or 2 (partial clearing).
#include <cstdint>

namespace qor::zip {

class MemberStream;

struct ShrinkTables {
    static constexpr int kCodes = 8192;
    int16_t prefix[kCodes];   // -1: free
    uint8_t suffix[kCodes];
    uint8_t isPrefix[kCodes];
    uint8_t stack[kCodes];
};

void Unshrink(MemberStream& stream, ShrinkTables& tables);

}  // namespace qor::zip
