/*
 * Decodes method 6 (imploded) data into the member stream. Up to three Shannon-Fano trees are read
 * from the start of the data: literals (only when flag 0x04 is set), lengths and distances. Each
 * is built into a lookup table with a list for longer codes. Then one flag bit at a time chooses
 * between a literal byte and a back-reference copied from the ring. Decoding stops at the stored
 * uncompressed size or as soon as input runs out or no code matches. A short result is left for
 * the caller to detect.
 */
#include "zip/explode.h"

#include <algorithm>

#include "zip/member_stream.h"

namespace qor::zip {
namespace {

// Set: distances carry 7 low bits (8 KB dictionary) instead of 6.
constexpr uint16_t kFlag8KDictionary = 0x02;
// Set: literals are coded by a third tree and matches are at least 3 long instead of 2.
constexpr uint16_t kFlagLiteralTree = 0x04;

// Mirrors the low 16 bits, because the stream is read lowest bit first.
uint32_t Reverse16(uint32_t v) {
    uint32_t r = 0;
    for (int i = 0; i < 16; ++i) r |= ((v >> i) & 1u) << (15 - i);
    return r;
}

// Reads a tree's compressed description (a byte count less one, then bytes
// of code length less one in the low and repeat count less one in the high
// nibble) and builds its table. False when the input ended.
bool ReadTree(MemberStream& stream, ShannonFanoTable& table, int symbols, unsigned tableBits) {
    // Zeroed so that symbols past those described keep length 0.
    uint8_t lengths[ShannonFanoTable::kMaxSymbols] = {};
    const int bytes = stream.NextByte();
    if (bytes < 0) return false;
    int filled = 0;
    for (int i = 0; i <= bytes; ++i) {
        const int b = stream.NextByte();
        if (b < 0) return false;
        // The high nibble is a repeat count less one; repeats past `symbols` are dropped.
        const int count = (b >> 4) + 1;
        for (int k = 0; k < count && filled < symbols; ++k) lengths[filled++] = static_cast<uint8_t>((b & 15) + 1);
    }

    // Codes by length, shortest first, symbols in order within one length;
    // assigned from the longest up, each length stepping by 2^(16 - length).
    int order[ShannonFanoTable::kMaxSymbols];
    // A stable sort keeps symbols in order within one length. The loop below walks from the
    // longest length to the shortest, adding the previous length's step. For two symbols a, b of
    // length 1: b gets 0, then a gets 0x8000, which reversed is 1.
    for (int i = 0; i < filled; ++i) order[i] = i;
    std::stable_sort(order, order + filled, [&](int a, int b) { return lengths[a] < lengths[b]; });
    uint16_t codes[ShannonFanoTable::kMaxSymbols] = {};
    uint32_t code = 0;
    uint32_t step = 0;
    unsigned lastLength = 0;
    for (int i = filled - 1; i >= 0; --i) {
        code = (code + step) & 0xFFFF;
        const unsigned len = lengths[order[i]];
        if (len != lastLength) {
            lastLength = len;
            step = 1u << (16 - len);
        }
        // Read first bit lowest.
        codes[order[i]] = static_cast<uint16_t>(Reverse16(code));
    }

    // Each lookup entry holds symbol | length << 8. Lengths are at least 1, so 0 marks no code.
    table.bits = tableBits;
    std::fill(table.lookup, table.lookup + (1u << tableBits), uint16_t{0});
    table.longCount = 0;
    for (int s = 0; s < filled; ++s) {
        const unsigned len = lengths[s];
        const uint32_t c = codes[s] & ((1u << len) - 1);
        if (len <= tableBits) {
            // A code of length len fills every index whose low len bits equal it. With 7 table
            // bits, length 3 and code 5, indices 5, 13, ..., 125 are filled: 16 entries.
            for (uint32_t i = c; i < (1u << tableBits); i += 1u << len)
                table.lookup[i] = static_cast<uint16_t>(s | len << 8);
        } else {
            // Codes longer than the table go to a list searched in order by Decode.
            table.longCode[table.longCount] = static_cast<uint16_t>(c);
            table.longLength[table.longCount] = static_cast<uint8_t>(len);
            table.longSymbol[table.longCount] = static_cast<uint8_t>(s);
            ++table.longCount;
        }
    }
    return true;
}

// Decodes one symbol; -1 when the input ended or no code matches.
int Decode(MemberStream& stream, const ShannonFanoTable& table) {
    // Near the end of input fewer than 16 bits may be there, so each code's length is checked
    // against `have` before dropping.
    stream.Need(16);
    const unsigned have = stream.BitCount();
    const uint32_t bits = stream.Peek(16);
    const uint16_t entry = table.lookup[bits & ((1u << table.bits) - 1)];
    if (entry != 0) {
        const unsigned len = entry >> 8;
        if (len > have) return -1;
        stream.Drop(len);
        return entry & 0xFF;
    }
    // The first long code whose low bits match is used.
    for (int i = 0; i < table.longCount; ++i) {
        const unsigned len = table.longLength[i];
        if ((bits & ((1u << len) - 1)) == table.longCode[i]) {
            if (len > have) return -1;
            stream.Drop(len);
            return table.longSymbol[i];
        }
    }
    return -1;
}

}  // namespace

void Explode(MemberStream& stream, ImplodeTables& t) {
    const MemberJob& job = stream.job();
    const bool literalTree = (job.flags & kFlagLiteralTree) != 0;
    const unsigned lowBits = (job.flags & kFlag8KDictionary) ? 7 : 6;
    const uint32_t minMatch = literalTree ? 3 : 2;
    // This only moves the split between lookup table and long list; Decode checks both, so results
    // are the same.
    const unsigned distanceBits = job.compressedSize > 200000 ? 8 : 7;
    if (literalTree && !ReadTree(stream, t.literals, 256, 9)) return;
    if (!ReadTree(stream, t.lengths, 64, 7)) return;
    if (!ReadTree(stream, t.distances, 64, distanceBits)) return;
    // The ring is cleared before decoding starts.
    stream.ClearRing();

    const uint64_t total = job.uncompressedSize;
    // Leaving early on bad input stops short of `total`; the written count reveals it.
    while (stream.Produced() < total) {
        uint32_t literal = 0;
        if (!stream.Take(1, literal)) return;
        // A flag bit of 1 means a literal, 0 a back-reference.
        if (literal) {
            int c;
            if (literalTree) {
                c = Decode(stream, t.literals);
            } else {
                uint32_t b = 0;
                c = stream.Take(8, b) ? static_cast<int>(b) : -1;
            }
            if (c < 0) return;
            stream.Put(static_cast<uint8_t>(c));
            continue;
        }
        uint32_t low = 0;
        if (!stream.Take(lowBits, low)) return;
        const int high = Decode(stream, t.distances);
        if (high < 0) return;
        int len = Decode(stream, t.lengths);
        if (len < 0) return;
        uint32_t length = static_cast<uint32_t>(len);
        // Length symbol 63 is followed by 8 more bits added to it.
        if (length == 63) {
            uint32_t extra = 0;
            if (!stream.Take(8, extra)) return;
            length += extra;
        }
        length += minMatch;
        // Distances count from 1. With an 8 KB dictionary, high 3 and low 5 give (3 << 7 | 5) + 1
        // = 390.
        const uint32_t distance = ((static_cast<uint32_t>(high) << lowBits) | low) + 1;
        const uint64_t room = total - stream.Produced();
        // The copy is cut to what remains, so output never passes the stored uncompressed size.
        stream.CopyMatch(distance, room < length ? static_cast<uint32_t>(room) : length);
    }
}

}  // namespace qor::zip
