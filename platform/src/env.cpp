/*
 * Reads environment variables, treating an empty value as unset, and resolves the locale name a
 * category would use, lower-cased so callers can compare names without regard to case.
 */
#include "env.h"

#include <cctype>
#include <cstdlib>

namespace qor::platform::env {

std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    // An empty value counts as unset, so LC_ALL="" falls through to the category's own variable
    // instead of yielding an empty name.
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

std::string LocaleName(LocaleCategory category) {
    const char* own = category == LocaleCategory::Ctype      ? "LC_CTYPE"
                      : category == LocaleCategory::Messages ? "LC_MESSAGES"
                                                             : "LC_NUMERIC";
    std::optional<std::string> v = Get("LC_ALL");
    if (!v) v = Get(own);
    if (!v) v = Get("LANG");
    std::string s = v ? *v : "c";
    // Casting to unsigned char first keeps bytes above 127 from reaching tolower as negative
    // values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace qor::platform::env
