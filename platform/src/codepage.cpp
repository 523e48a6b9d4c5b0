// Code pages: ANSI is UTF-8, the OEM code page comes from QOR_OEMCP or the
// locale; every conversion goes through iconv and fails as a whole when a
// single character cannot be converted.
#include "qor/platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "env.h"

namespace qor::platform {
namespace {

// iconv is told these bytes are UTF-16LE, and a char16_t buffer read as bytes has that order only
// on a little-endian machine; Utf8ToUtf16 and Utf16ToUtf8 depend on it.
static_assert(std::endian::native == std::endian::little,
              "char16_t strings are handed to iconv as UTF-16LE");

struct CodePageName {
    unsigned cp;
    const char* iconvName;
};

// Code pages that the layer offers, with glibc's iconv names.
constexpr CodePageName kCodePages[] = {
    {437, "CP437"},   {737, "CP737"},   {775, "CP775"},   {850, "CP850"},
    {852, "CP852"},   {855, "CP855"},   {857, "CP857"},   {860, "CP860"},
    {861, "CP861"},   {862, "CP862"},   {863, "CP863"},   {864, "CP864"},
    {865, "CP865"},   {866, "CP866"},   {869, "CP869"},   {874, "CP874"},
    {932, "CP932"},   {936, "CP936"},   {949, "CP949"},   {950, "CP950"},
    {1200, "UTF-16LE"}, {1250, "CP1250"}, {1251, "CP1251"}, {1252, "CP1252"},
    {1253, "CP1253"}, {1254, "CP1254"}, {1255, "CP1255"}, {1256, "CP1256"},
    {1257, "CP1257"}, {1258, "CP1258"}, {65001, "UTF-8"},
};

// Linear search of kCodePages. An unlisted number gives nullptr, which Iconv never passes on
// because IsValidCodePage rejects such numbers first.
const char* IconvName(unsigned cp) {
    for (const auto& e : kCodePages)
        if (e.cp == cp) return e.iconvName;
    return nullptr;
}

// The code pages whose converters really exist on this system (checked once).
const std::vector<unsigned>& Available() {
    // Built once, on first call. Entries are probed and kept in table order, so the list is
    // ascending only while kCodePages stays sorted by number, which the binary search in
    // IsValidCodePage needs. Only conversion into UTF-8 is probed.
    static const std::vector<unsigned> list = [] {
        std::vector<unsigned> v;
        for (const auto& e : kCodePages) {
            iconv_t cd = iconv_open("UTF-8", e.iconvName);
            if (cd == reinterpret_cast<iconv_t>(-1)) continue;
            iconv_close(cd);
            v.push_back(e.cp);
        }
        return v;
    }();
    return list;
}

// CP_ACP and CP_OEMCP are aliases, turned into real numbers before the converter lookup; any other
// value passes through unchanged.
unsigned Resolve(unsigned cp) {
    if (cp == CP_ACP) return CP_UTF8;
    if (cp == CP_OEMCP) return GetOEMCP();
    return cp;
}

// Converts the whole input or nothing.
std::optional<std::string> Iconv(const char* data, size_t size, unsigned from, unsigned to) {
    from = Resolve(from);
    to = Resolve(to);
    if (!IsValidCodePage(from) || !IsValidCodePage(to)) return std::nullopt;
    iconv_t cd = iconv_open(IconvName(to), IconvName(from));
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    // Starts with four output bytes per input byte plus slack. On E2BIG the buffer doubles and the
    // loop resumes where iconv stopped, because in, inLeft and used carry over.
    out.resize(size * 4 + 16);
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    size_t used = 0;
    bool ok = true;
    while (true) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        // With empty input the first call already takes the null-input form; it succeeds with
        // inLeft 0, and the flush below follows.
        size_t rc = inLeft ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                           : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        used = static_cast<size_t>(outPtr - out.data());
        if (rc != static_cast<size_t>(-1)) {
            if (inLeft == 0) {
                // Flush any shift state once, then stop.
                char* flushPtr = out.data() + used;
                size_t flushLeft = out.size() - used;
                if (iconv(cd, nullptr, nullptr, &flushPtr, &flushLeft) == static_cast<size_t>(-1)) {
                    // If the flush itself runs out of room, the buffer grows and the loop runs
                    // again with inLeft 0, which repeats the null-input call.
                    if (errno == E2BIG) { out.resize(out.size() * 2); continue; }
                    ok = false;
                }
                used = static_cast<size_t>(flushPtr - out.data());
                break;
            }
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;  // EILSEQ: no mapping; EINVAL: truncated sequence at the end
        break;
    }
    iconv_close(cd);
    // One unconvertible or truncated character discards all output, so a partial string is never
    // returned.
    if (!ok) return std::nullopt;
    out.resize(used);
    return out;
}

}  // namespace

unsigned GetACP() { return CP_UTF8; }

namespace {
// GetOEMCP uses this only for a C or POSIX locale or an empty locale name; SetFallbackOEMCP
// changes it.
unsigned g_fallbackOem = 437;
}

void SetFallbackOEMCP(unsigned cp) {
    // A number without an available converter, or one of the two alias values, is ignored and
    // leaves the previous fallback in place.
    if (IsValidCodePage(cp) && cp != CP_ACP && cp != CP_OEMCP) g_fallbackOem = cp;
}

unsigned GetOEMCP() {
    if (auto v = env::Get("QOR_OEMCP")) {
        char* end = nullptr;
        // QOR_OEMCP must be a whole decimal number. "866" is taken. "866x" is not, because end
        // stops at the 'x'. An empty value, an alias or a page without a converter also falls
        // through to the locale.
        unsigned long cp = std::strtoul(v->c_str(), &end, 10);
        if (end && *end == '\0' && !v->empty() && cp != CP_ACP && cp != CP_OEMCP &&
            IsValidCodePage(static_cast<unsigned>(cp)))
            return static_cast<unsigned>(cp);
    }
    std::string lang = env::LocaleName(env::LocaleCategory::Ctype);
    // Locale names beginning with "ru" or "ja" pick 866 or 932; any other named language gets 437.
    if (lang.rfind("ru", 0) == 0) return 866;
    if (lang.rfind("ja", 0) == 0) return 932;
    // A locale that names no language (C, POSIX) leaves the choice to the
    // program.
    if (lang.empty() || lang == "c" || lang == "posix" || lang.rfind("c.", 0) == 0) return g_fallbackOem;
    return 437;
}

bool IsValidCodePage(unsigned cp) {
    const auto& v = Available();
    return std::binary_search(v.begin(), v.end(), cp);
}

std::vector<unsigned> SupportedCodePages() { return Available(); }

std::optional<std::string> ConvertCodePage(std::string_view in, unsigned from, unsigned to) {
    return Iconv(in.data(), in.size(), from, to);
}

std::optional<std::string> OemToUtf8(std::string_view oem) {
    return Iconv(oem.data(), oem.size(), CP_OEMCP, CP_UTF8);
}

std::optional<std::string> Utf8ToOem(std::string_view utf8) {
    return Iconv(utf8.data(), utf8.size(), CP_UTF8, CP_OEMCP);
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    auto bytes = Iconv(utf8.data(), utf8.size(), CP_UTF8, CP_UTF16LE);
    if (!bytes) return std::nullopt;
    // UTF-16LE output has two bytes per code unit, and these are copied as they are into char16_t.
    std::u16string out(bytes->size() / 2, u'\0');
    std::memcpy(out.data(), bytes->data(), out.size() * 2);
    return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16) {
    return Iconv(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, CP_UTF16LE, CP_UTF8);
}

// Gives the byte length of the UTF-8 sequence at s, bounded by n. Any malformed start counts as
// one byte, so a caller stepping through text always advances: a stray continuation byte, 0xC0,
// 0xC1, 0xF5 and up, a cut-off or broken sequence, an overlong form, a surrogate, or a value above
// 0x10FFFF.
size_t CharLength(const char* s, size_t n) {
    if (n == 0 || s == nullptr) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    unsigned char c = p[0];
    size_t len;
    unsigned minCode;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; minCode = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; minCode = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; minCode = 0x10000; }
    else return 1;
    if (len > n) return 1;
    // 0x7F >> len keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. Example E2 82 AC: 0x02,
    // then 0x82, then 0x20AC. That is at least 0x800, so the result is 3.
    unsigned code = c & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 1;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < minCode || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 1;
    return len;
}

}  // namespace qor::platform
