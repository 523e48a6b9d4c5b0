#pragma once
// Lines of program output and text with CR LF line ends, as the tests of
// the command line, the tools and the unpacker compare them.
#include <string>
#include <vector>

namespace text_lines {

// Lines of an output text (CR LF or LF ends removed).
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// A CR before every LF that does not follow one (text members); `Bytes` is
// std::string or std::vector<uint8_t>.
template <class Bytes>
Bytes WithCrLf(const Bytes& in) {
    Bytes out;
    typename Bytes::value_type prev = 0;
    for (auto b : in) {
        if (b == '\n' && prev != '\r') out.push_back('\r');
        out.push_back(b);
        prev = b;
    }
    return out;
}

}  // namespace text_lines
