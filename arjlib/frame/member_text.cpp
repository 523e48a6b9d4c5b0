#include "frame/member_text.h"

namespace kelt {

std::string AttributeText(uint32_t attributes) {
    std::string text = "---W";
    if (attributes & 0x20) text[0] = 'A';
    if (attributes & 0x04) text[1] = 'S';
    if (attributes & 0x02) text[2] = 'H';
    if (attributes & 0x01) text[3] = 'R';
    return text;
}

}  // namespace kelt
