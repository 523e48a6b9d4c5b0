#pragma once
// Methods 2 to 5, reduced with compression factor 1 to 4: bytes drawn from
// follower sets of the previous byte, then expanded where the byte 144
// introduces a length and distance.
#include <cstdint>

namespace qor::zip {

class MemberStream;

struct ReduceTables {
    uint8_t count[256];
    uint8_t followers[256][64];  // room for any 6-bit count
};

void Unreduce(MemberStream& stream, ReduceTables& tables, int factor);

}  // namespace qor::zip
