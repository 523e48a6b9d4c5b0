#pragma once
// Member patterns of command lines: '*' any run of characters, '?' any one
// character, '\' and '/' the same separator, letters of either case alike
// (as Windows matches names). "*.*" and "*" match every name.
#include <string_view>

namespace qor::outside {

bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace qor::outside
