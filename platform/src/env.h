#pragma once
// Environment and locale look-ups shared by the platform sources.
#include <optional>
#include <string>

namespace qor::platform::env {

// The variable's value when it is set and not empty.
std::optional<std::string> Get(const char* name);

enum class LocaleCategory { Ctype, Messages, Numeric };
// The locale name the category would use (LC_ALL, then the category's own
// variable, then LANG), lower-cased; "c" when none is set.
std::string LocaleName(LocaleCategory category);

}  // namespace qor::platform::env
