/*
 * Expands reduced data in two stages. First the follower sets of all 256 bytes are read, from 255
 * down to 0. Then each byte is read either as a literal or as an index into the follower set of
 * the previous byte. A small state machine handles 144: followed by 0 it is a literal 144,
 * otherwise a length and distance follow and are copied from the ring. Decoding stops once the
 * uncompressed size is produced or the input ends.
 */
#include "zip/unreduce.h"

#include "zip/member_stream.h"

namespace qor::zip {
namespace {

constexpr uint8_t kDle = 144;

// Bits of an index into a follower set of `count` entries.
unsigned IndexBits(unsigned count) {
    unsigned bits = 1;
    while ((1u << bits) < count) ++bits;
    return bits;
}

}  // namespace

void Unreduce(MemberStream& stream, ReduceTables& t, int factor) {
    for (int j = 255; j >= 0; --j) {
        uint32_t n = 0;
        if (!stream.Take(6, n)) return;
        t.count[j] = static_cast<uint8_t>(n);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t b = 0;
            if (!stream.Take(8, b)) return;
            t.followers[j][i] = static_cast<uint8_t>(b);
        }
    }
    // With the ring cleared, a distance reaching before the entry's start copies zeros.
    stream.ClearRing();
    // The low 8 - factor bits of v hold the length; factor 2 gives the mask 0x3F.
    const uint32_t lengthMask = 0xFFu >> factor;
    const uint64_t total = stream.job().uncompressedSize;
    uint8_t last = 0;
    int state = 0;
    uint32_t v = 0;
    uint32_t length = 0;
    while (stream.Produced() < total) {
        uint32_t c = 0;
        const unsigned n = t.count[last];
        if (n == 0) {
            if (!stream.Take(8, c)) return;
        } else {
            uint32_t literal = 0;
            if (!stream.Take(1, literal)) return;
            if (literal) {
                if (!stream.Take(8, c)) return;
            } else {
                uint32_t index = 0;
                if (!stream.Take(IndexBits(n), index)) return;
                c = t.followers[last][index];
            }
        }
        last = static_cast<uint8_t>(c);
        switch (state) {
            case 0:
                if (c == kDle) {
                    state = 1;
                } else {
                    stream.Put(static_cast<uint8_t>(c));
                }
                break;
            case 1:
                if (c == 0) {
                    stream.Put(kDle);
                    state = 0;
                } else {
                    v = c;
                    length = v & lengthMask;
                    // An all-ones length field means one more byte follows and is added to the
                    // length.
                    state = length == lengthMask ? 2 : 3;
                }
                break;
            case 2:
                length += c;
                state = 3;
                break;
            default: {
                // The top `factor` bits of v form the distance's high byte. For example, factor 1,
                // v 0x80 and c 5 give 256 + 5 + 1 = 262.
                const uint32_t distance = ((v >> (8 - factor)) << 8) + c + 1;
                const uint64_t room = total - stream.Produced();
                const uint32_t count = length + 3;
                // The copy is cut to the bytes still due, so the output never goes past the
                // uncompressed size.
                stream.CopyMatch(distance, room < count ? static_cast<uint32_t>(room) : count);
                state = 0;
                break;
            }
        }
    }
}

}  // namespace qor::zip
