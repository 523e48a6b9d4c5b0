#pragma once
// The date value of the -o and -ob switches.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelt {

// Receives text lines that the parser writes (invalid switches, bad dates).
using TextSink = std::function<void(std::string_view)>;

// Parses the date text ("[l[CC]]YYMMDDhhmmss", any tail of fields left out)
// into a UTC file time; no digits at all give the current moment. Messages
// about fields go to `out`.
uint64_t ParseDateSwitch(std::string_view text, const TextSink& out, const std::string& lineEnd);

}  // namespace kelt
