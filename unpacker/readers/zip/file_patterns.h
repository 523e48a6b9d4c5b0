#pragma once
// The patterns of FilesList against stored entry paths.
#include <string>
#include <string_view>

namespace qor::zip {

// Lower-cases a UTF-8 text: ASCII, Latin-1 and Cyrillic capitals.
std::string LowerCaseName(std::string_view text);

// Whether `path` matches `pattern`, both compared lower-cased, character by
// character (a UTF-8 character is one character): '*' any run, '?' any one
// character, a set between '<' and '>' one character of the set (a leading
// '!' or '^' negates it, "a-z" is a range); anything else itself. The whole
// path must be consumed. A '<' without its '>' and a '-' without its range
// end stand for themselves.
bool MatchesPattern(std::string_view pattern, std::string_view path);

}  // namespace qor::zip
