/*
 * Matches entry paths against wildcard patterns with both sides lower-cased. Each text is decoded
 * from UTF-8 into a string of code points and lower-cased, with stray bytes kept apart. The
 * pattern is then walked against the path, going back to the last '*' on a mismatch. MatchOne
 * handles '?' and passes '<' sets to MatchSet; when a set has no '>', the '<' is compared
 * literally. LowerCaseName uses the same decoding and lowering but encodes the result back to
 * UTF-8, leaving stray bytes as they were.
 */
#include "zip/file_patterns.h"

#include <cstddef>
#include <vector>

namespace qor::zip {
namespace {

// One UTF-8 character at `i` as a code point (a stray byte is itself).
char32_t Decode(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte, or 0xF8 and above, counts as a stray single byte. For example, 0xD0
    // >> 5 is 6, so 0xD0 starts two bytes.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is decoded as one stray byte, so nothing past the
    // end is read.
    if (i + length > s.size()) length = 1;
    // 0x7F >> length keeps the payload bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3 and
    // 0x07 for 4.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto n = static_cast<unsigned char>(s[i + k]);
        // If a continuation byte is missing, only the lead byte is consumed as a stray byte, and
        // the bytes after it are decoded afresh.
        if ((n & 0xC0) != 0x80) { length = 1; c = b; break; }
        c = (c << 6) | (n & 0x3F);
    }
    i += length;
    return c;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Latin-1 capitals 0xC0..0xDE move up by 0x20, skipping 0xD7. Cyrillic 0x410..0x42F moves to
// 0x430..0x44F, and 0x400..0x40F moves to 0x450..0x45F.
char32_t Lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::u32string Characters(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const char32_t c = Decode(s, i);
        // A stray byte keeps its own value apart from the code points.
        out += (i - start == 1 && c >= 0x80) ? (0x110000 + c) : Lower(c);
    }
    return out;
}

// The set starting at pattern[p] == '<': whether `c` is in it, and where
// the pattern goes on. False when the set has no closing '>'.
bool MatchSet(const std::u32string& pattern, size_t p, char32_t c, bool& matched, size_t& next) {
    // Finds the first '>' after the '<'. When there is none, the caller compares the '<' as a
    // plain character.
    size_t end = p + 1;
    while (end < pattern.size() && pattern[end] != U'>') ++end;
    if (end >= pattern.size()) return false;
    size_t i = p + 1;
    bool negate = false;
    // Only a character right after '<' negates, so '<!>' is an empty negated set and matches any
    // character.
    if (i < end && (pattern[i] == U'!' || pattern[i] == U'^')) {
        negate = true;
        ++i;
    }
    bool in = false;
    for (; i < end; ++i) {
        // A range needs a character between the '-' and the '>': in '<a->' the '-' is a plain
        // member. For example, '<a-c>' holds 'b' because 'a' <= 'b' <= 'c'.
        if (i + 2 < end && pattern[i + 1] == U'-') {
            if (c >= pattern[i] && c <= pattern[i + 2]) in = true;
            i += 2;
        } else if (pattern[i] == c) {
            in = true;
        }
    }
    matched = in != negate;
    next = end + 1;
    return true;
}

// Matches one pattern character (or set) at `p` against `c`; `next` is the
// pattern position after it.
bool MatchOne(const std::u32string& pattern, size_t p, char32_t c, size_t& next) {
    if (pattern[p] == U'?') {
        next = p + 1;
        return true;
    }
    bool matched = false;
    // When MatchSet returns false it leaves `next` unset, so the code falls through and compares
    // '<' literally.
    if (pattern[p] == U'<' && MatchSet(pattern, p, c, matched, next)) return matched;
    next = p + 1;
    return pattern[p] == c;
}

}  // namespace

std::string LowerCaseName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = Decode(text, i);
        if (i - start == 1 && c >= 0x80)
            out += text[start];
        else
            Encode(Lower(c), out);
    }
    return out;
}

bool MatchesPattern(std::string_view patternText, std::string_view pathText) {
    // Returns true without decoding either text.
    if (patternText == "*") return true;
    const std::u32string pattern = Characters(patternText);
    const std::u32string path = Characters(pathText);
    // Greedy matching that returns to the last '*' on a mismatch.
    size_t p = 0, s = 0;
    size_t starP = std::u32string::npos, starS = 0;
    while (s < path.size()) {
        size_t next = 0;
        // Remembers the star and the path position where it began; at first the star matches
        // nothing.
        if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starS = s;
        } else if (p < pattern.size() && MatchOne(pattern, p, path[s], next)) {
            p = next;
            ++s;
        } else if (starP != std::u32string::npos) {
            // After a mismatch, the star takes one more path character and matching resumes just
            // after it. For example, with '*b' against 'ab', 'b' fails on 'a', then s becomes 1
            // and 'b' matches.
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

}  // namespace qor::zip
