#include "zip/unshrink.h"

#include "zip/member_stream.h"

namespace qor::zip {
namespace {

constexpr int kFirstFree = 257;
constexpr int kEscape = 256;
constexpr unsigned kMaxBits = 13;

// Puts the string of `code` to the output and returns its first byte. Every
// prefix chain ends in a literal in valid data; a chain that runs longer
// than the table (only damaged data builds one) is cut.
uint8_t PutString(MemberStream& stream, ShrinkTables& t, int code) {
    int depth = 0;
    while (code >= kFirstFree && depth < ShrinkTables::kCodes) {
        t.stack[depth++] = t.suffix[code];
        code = t.prefix[code] < 0 ? 0 : t.prefix[code];
    }
    const uint8_t first = static_cast<uint8_t>(code);
    stream.Put(first);
    while (depth > 0) stream.Put(t.stack[--depth]);
    return first;
}

int NextFree(const ShrinkTables& t, int from) {
    while (from < ShrinkTables::kCodes && t.prefix[from] >= 0) ++from;
    return from;
}

// Frees every code that is no prefix of another code.
void PartialClear(ShrinkTables& t) {
    for (int c = kFirstFree; c < ShrinkTables::kCodes; ++c) t.isPrefix[c] = 0;
    for (int c = kFirstFree; c < ShrinkTables::kCodes; ++c)
        if (t.prefix[c] >= kFirstFree) t.isPrefix[t.prefix[c]] = 1;
    for (int c = kFirstFree; c < ShrinkTables::kCodes; ++c)
        if (!t.isPrefix[c]) t.prefix[c] = -1;
}

}  // namespace

void Unshrink(MemberStream& stream, ShrinkTables& t) {
    for (int c = 0; c < ShrinkTables::kCodes; ++c) {
        t.prefix[c] = c < kFirstFree ? 0 : -1;
        t.suffix[c] = static_cast<uint8_t>(c < 256 ? c : 0);
    }
    unsigned bits = 9;
    int freeCode = kFirstFree;
    int previous = -1;
    uint32_t code = 0;
    while (stream.Take(bits, code)) {
        if (code == kEscape) {
            uint32_t control = 0;
            if (!stream.Take(bits, control)) break;
            if (control == 1 && bits < kMaxBits) {
                ++bits;
            } else if (control == 2) {
                PartialClear(t);
                freeCode = NextFree(t, kFirstFree);
            }
            continue;
        }
        const int c = static_cast<int>(code);
        uint8_t first;
        if (c >= kFirstFree && t.prefix[c] < 0) {
            // Not in the table yet: the previous string and its first byte.
            if (previous < 0) break;
            first = PutString(stream, t, previous);
            stream.Put(first);
        } else {
            first = PutString(stream, t, c);
        }
        if (previous >= 0 && freeCode < ShrinkTables::kCodes) {
            t.prefix[freeCode] = static_cast<int16_t>(previous);
            t.suffix[freeCode] = first;
            freeCode = NextFree(t, freeCode + 1);
        }
        previous = c;
    }
}

}  // namespace qor::zip
