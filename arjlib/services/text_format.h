#pragma once
// printf-style formatting of the message tables' texts into std::string,
// and numbers in the user locale's format.
#include <cstdint>
#include <string>

namespace kelt {

// Formats like snprintf, with no length limit.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A whole number with the locale's thousands separator every three digits
// (no decimals), e.g. 1234567 -> "1,234,567".
std::string FormatLocaleNumber(uint64_t value, const std::string& thousandSeparator);

// A path shortened to at most `maxChars` characters with "..." in the
// middle: the root and the file name are kept while they fit.
std::string PathEllipsis(const std::string& path, size_t maxChars);

}  // namespace kelt
