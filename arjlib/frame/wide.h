#pragma once
// Strings across the W entry points: UTF-16 (char16_t) in and out, the ANSI
// code page (UTF-8) inside.
#include <cstddef>
#include <string>
#include <string_view>

namespace kelt {

// Length in units of a NUL-terminated UTF-16 string (0 for null).
size_t WideLength(const char16_t* text);
// UTF-16 to ANSI; a string that cannot be converted becomes "-ERR-".
// A null pointer gives "".
std::string WideToAnsi(const char16_t* text);
std::string WideToAnsi(std::u16string_view text);
// ANSI to UTF-16 into `out` of `units` units: at most units - 1 units of
// text and always a NUL (nothing when units is 0). A string that cannot be
// converted is stored as "-ERR-". Returns the units written without the NUL.
size_t AnsiToWide(std::string_view text, char16_t* out, size_t units);

// Writes `text` into a narrow buffer of `size` bytes: at most size - 1 bytes
// (never splitting a multi-byte character) and a NUL.
size_t CopyAnsi(std::string_view text, char* out, size_t size);

// Pointer checks. Linux offers no safe test of whether memory is writable
// (probing would mean catching faults), so a null pointer is the only
// unwritable pointer detected: null with a nonzero size fails.
inline bool Writable(const void* p, size_t size) { return p != nullptr || size == 0; }

}  // namespace kelt
