#pragma once
// Code pages. The ANSI code page is UTF-8 (65001); the OEM code page comes
// from QOR_OEMCP or the locale (ru 866, ja 932, otherwise 437).
// Conversions go through iconv and never truncate silently: a conversion
// that cannot be made returns false / std::nullopt.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_OEMCP = 1;
constexpr unsigned CP_UTF8 = 65001;
constexpr unsigned CP_UTF16LE = 1200;

unsigned GetACP();    // always 65001
unsigned GetOEMCP();  // QOR_OEMCP, else from the locale
// The OEM code page when neither QOR_OEMCP nor the locale names one (a C or
// POSIX locale); 437 unless the program sets another.
void SetFallbackOEMCP(unsigned cp);

// True when the code page can be converted to and from UTF-8 here
// (at least 437, 850, 866, 1251, 1252, 932, 65001, 1200).
bool IsValidCodePage(unsigned cp);
// Every code page number that IsValidCodePage accepts, ascending.
std::vector<unsigned> SupportedCodePages();

// Byte string in code page `from` to code page `to` (CP_ACP / CP_OEMCP are
// resolved first). std::nullopt when a byte has no mapping or the code page
// is unknown.
std::optional<std::string> ConvertCodePage(std::string_view in, unsigned from, unsigned to);

std::optional<std::string> OemToUtf8(std::string_view oem);
std::optional<std::string> Utf8ToOem(std::string_view utf8);

// UTF-16 of the W forms. Conversions as MultiByteToWideChar /
// WideCharToMultiByte with CP_ACP: invalid input gives std::nullopt.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);

// Length in bytes of the UTF-8 character starting at s[0] (1 for a stray
// byte, never past `n`); path scanning uses it so a character is never split.
size_t CharLength(const char* s, size_t n);

}  // namespace qor::platform
