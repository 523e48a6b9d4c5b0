/*
 * Formats the attribute text and the per-mille compression ratio shown for members, with the ratio
 * clamped for 16-bit record fields.
 */
#include "frame/member_text.h"

#include <algorithm>

namespace kelt {

std::string AttributeText(uint32_t attributes) {
    std::string text = "---W";
    // For 0x21 the text becomes "A--R": the read-only bit overwrites the W.
    if (attributes & 0x20) text[0] = 'A';
    if (attributes & 0x04) text[1] = 'S';
    if (attributes & 0x02) text[2] = 'H';
    if (attributes & 0x01) text[3] = 'R';
    return text;
}

uint64_t RatioPermille(uint64_t compressed, uint64_t original) {
    if (original == 0) return 0;
    unsigned __int128 r = static_cast<unsigned __int128>(compressed) * 1000u / original;
    return r > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(r);
}

uint16_t RatioField(uint64_t compressed, uint64_t original) {
    // Compressed 100 and original 1 give 100000, which is held at 65535.
    return static_cast<uint16_t>(std::min<uint64_t>(RatioPermille(compressed, original), 0xFFFF));
}

}  // namespace kelt
