/*
 * Formats messages and numbers into std::string and shortens paths for display, counting UTF-8
 * characters by their lead bytes so a cut never splits a character.
 */
#include "services/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "services/path_forms.h"

namespace kelt {

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass on a copy of the list only measures; args stays unused for the second pass,
    // which writes n characters plus the terminator. A result of 0 or an error leaves the string
    // empty.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

std::string FormatLocaleNumber(uint64_t value, const std::string& thousandSeparator) {
    std::string digits = std::to_string(value);
    std::string out;
    // The leading group takes the remainder digits, or a full three when the count divides by 3.
    // Example: 123456 has 6 digits, lead 3, giving "123,456"; 0 gives "0".
    size_t lead = digits.size() % 3;
    if (lead == 0) lead = 3;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        out += thousandSeparator;
        out.append(digits, i, 3);
    }
    return out;
}

namespace {

// Counts UTF-8 characters (lead bytes).
size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The last `chars` characters of `s`, never starting inside a character.
std::string TailChars(const std::string& s, size_t chars) {
    size_t count = 0;
    size_t i = s.size();
    while (i > 0 && count < chars) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++count;
    }
    return s.substr(i);
}

}  // namespace

std::string PathEllipsis(const std::string& path, size_t maxChars) {
    // Paths already short enough, and any limit under 5, come back unchanged.
    if (CharCount(path) <= maxChars || maxChars < 5) return path;
    const std::string ellipsis = "...";
    std::string root = path.substr(0, RootLength(path));
    std::string name = FileNamePart(path);
    size_t nameChars = CharCount(name);
    size_t rootChars = CharCount(root);
    if (rootChars + ellipsis.size() + 1 + nameChars <= maxChars) {
        // Root, "...", then as much of the directory tail as fits, and the name.
        size_t room = maxChars - rootChars - ellipsis.size();
        std::string rest = path.substr(root.size());
        return root + ellipsis + TailChars(rest, room);
    }
    // Even the name does not fit: keep its end.
    return ellipsis + TailChars(name, maxChars - ellipsis.size());
}

}  // namespace kelt
