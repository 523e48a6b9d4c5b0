/*
 * Matches a command-line pattern against a member name in a single pass, folding case and '/' to
 * '\' on both sides.
 */
#include "reader/wildcard.h"

namespace qor::outside {
namespace {

char Folded(char c) {
    if (c == '/') return '\\';
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    // Special-cased because plain matching would demand a dot in the name.
    if (pattern == "*.*") return true;
    // Iterative match with one backtracking point: the last '*'.
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // The star swallows one more name character: "a*c" against "abbc" retries 'c' at each
            // 'b', then matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace qor::outside
