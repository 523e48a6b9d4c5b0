/*
 * Converts between UTF-16 at the W entry points and UTF-8 inside, through the platform converters.
 * It also copies strings into fixed caller buffers. Every copy is NUL-terminated and never ends in
 * a split character.
 */
#include "frame/wide.h"

#include <algorithm>
#include <cstring>

#include "qor/platform/codepage.h"

namespace kelt {

size_t WideLength(const char16_t* text) {
    if (!text) return 0;
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

std::string WideToAnsi(std::u16string_view text) {
    auto converted = qor::platform::Utf16ToUtf8(text);
    // A failed conversion yields the literal "-ERR-" instead of an empty string.
    return converted ? *converted : std::string("-ERR-");
}

std::string WideToAnsi(const char16_t* text) {
    if (!text) return {};
    return WideToAnsi(std::u16string_view(text, WideLength(text)));
}

size_t AnsiToWide(std::string_view text, char16_t* out, size_t units) {
    if (!out || units == 0) return 0;
    auto converted = qor::platform::Utf8ToUtf16(text);
    std::u16string wide = converted ? *converted : std::u16string(u"-ERR-");
    // Holding back one unit keeps room for the NUL; units 1 stores only the NUL.
    size_t n = std::min(wide.size(), units - 1);
    // Never leave half of a surrogate pair at the end.
    if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
    std::copy_n(wide.data(), n, out);
    out[n] = u'\0';
    return n;
}

size_t CopyAnsi(std::string_view text, char* out, size_t size) {
    if (!out || size == 0) return 0;
    size_t n = std::min(text.size(), size - 1);
    // The backing up happens only when the text was cut, so a text that fits is copied whole.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    if (n) std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n;
}

}  // namespace kelt
