#include "bwt/structured_decoder.h"

#include <bit>
#include <cstring>
#include <memory>

#include "bwt/archive_headers.h"

namespace qor::bwt {

namespace {

// Exact quotients x / d for x * d < 2^64 and d >= 2: with m = 2^64 / d + 1
// the error of x * m / 2^64 stays below 1 / d, so no integer is crossed.
// Totals of the models stay below 2^14.
constexpr int32_t kMaxTotal = 1 << 14;

const uint64_t* Reciprocals() {
    static const auto table = [] {
        auto t = std::make_unique<uint64_t[]>(kMaxTotal);
        for (int32_t d = 2; d < kMaxTotal; ++d) t[static_cast<size_t>(d)] = ~uint64_t{0} / static_cast<uint64_t>(d) + 1;
        return t;
    }();
    return table.get();
}

inline int32_t Quotient(uint32_t x, uint64_t reciprocal) {
    return static_cast<int32_t>((static_cast<unsigned __int128>(x) * reciprocal) >> 64);
}

// The coder's state while one block is decoded: 16-bit ends of the
// interval, the code value, and the bit cursor. A local object whose
// functions are all inlined, so that the state lives in registers.
template <class Cursor>
struct TCoder {
    int32_t low;
    int32_t high;
    int32_t value;
    Cursor bits;
    const uint64_t* reciprocals;

    [[gnu::always_inline]] int32_t DecodeSymbol(TGroupAriModel& model) {
        const int32_t* cumFreq = model.FCumFreq.data();
        const int32_t total = cumFreq[0];
        int32_t lo = low;
        int32_t hi = high;
        const int32_t range = hi - lo + 1;
        // The value never leaves [low, high], so the scaled count
        // ((value - low + 1) * total - 1) / range is at least 0, and
        // cumFreq[i] <= that count exactly when cumFreq[i] * range falls
        // below (value - low + 1) * total: the search needs no division.
        if (static_cast<uint32_t>(value - lo) >= static_cast<uint32_t>(range)) throw ESignatureWrong();
        const int32_t target = (value - lo + 1) * total;
        // Symbols are kept by falling frequency, so the first few usually hold
        // it; past them the counts still fall strictly, so halving finds the
        // first index whose count is low enough (the last one's count is 0).
        // The halving keeps the candidates i .. i + n - 1 and moves i by a
        // select instead of a branch, which the data would mispredict.
        int32_t i = 1;
        while (i < 4 && cumFreq[i] * range >= target) ++i;
        if (i == 4) {
            int32_t n = model.FNumSymbols - 4 + 1;
            while (n > 1) {
                const int32_t half = n / 2;
                i += cumFreq[i + half - 1] * range >= target ? half : 0;
                n -= half;
            }
        }
        const int32_t result = model.FIndexToChar[static_cast<size_t>(i)];
        const uint64_t reciprocal = reciprocals[total];
        hi = lo + Quotient(static_cast<uint32_t>(range * cumFreq[i - 1]), reciprocal) - 1;
        lo = lo + Quotient(static_cast<uint32_t>(range * cumFreq[i]), reciprocal);
        // Renormalisation doubles the interval while both ends share their top
        // bit (both steps drop it), then while the ends read 01... and 10...
        // (the step drops the second bit); the second kind never enables the
        // first. Each step takes one input bit into the value and moves the
        // value as it moves the low end, so the distance from the low end only
        // shifts in the bits: the steps are counted at once, then their bits
        // are taken together.
        const int32_t offset = value - lo;
        const auto same = static_cast<uint8_t>(
            std::countl_zero((static_cast<uint32_t>(lo ^ hi) << 16) | 0x8000u));
        lo = (lo << same) & 0xFFFF;
        hi = ((hi << same) | ((1 << same) - 1)) & 0xFFFF;
        const auto straddle = static_cast<uint8_t>(std::countl_one(static_cast<uint32_t>(lo & ~hi) << 17));
        lo = (lo << straddle) & 0x7FFF;
        hi = 0x8000 | ((hi << straddle) & 0x7FFF) | ((1 << straddle) - 1);
        const auto steps = static_cast<uint8_t>(same + straddle);
        low = lo;
        high = hi;
        value = lo + static_cast<int32_t>((static_cast<uint32_t>(offset) << steps) | bits.ReadBits(steps));
        model.UpdateModel(i);
        return result;
    }

    // A value of 0 to 257: its group, then its place in the group.
    [[gnu::always_inline]] int32_t DecodeValue(THeadAriModel& models) {
        const int32_t g = DecodeSymbol(models.FHeadModel);
        if (g <= 1) return g;
        TGroupAriModel& group = *models.FGroupModels[static_cast<size_t>(g)];
        return group.FLowValue + DecodeSymbol(group);
    }
};

}  // namespace

template <class Bits>
bool TStrucAriDecoder<Bits>::DecodeBlock(Bits& bitFile, TMtfOutput& out, int32_t capacity, int32_t& len) {
    bitFile.ResetBits();
    const auto models = std::make_unique<THeadAriModel>();
    TCoder<typename Bits::TCursor> coder{0, 0xFFFF, 0, typename Bits::TCursor(bitFile), Reciprocals()};
    for (int k = 0; k < 16; ++k) coder.value = 2 * coder.value + (coder.bits.ReadBit() ? 1 : 0);
    // Values 0 and 1 are digits of a zero run (bijective base 2), whose
    // zeros are written once a value of another kind ends it.
    int64_t n = 0;
    int64_t runCount = 0;
    int64_t runWeight = 1;
    bool fits = true;
    for (;;) {
        const int32_t s = coder.DecodeValue(*models);
        if (s < 2) {
            runCount += s == kRunDigit1 ? runWeight : 2 * runWeight;
            runWeight *= 2;
            if (n + runCount > capacity) {
                fits = false;
                break;
            }
            continue;
        }
        if (runCount > 0) {
            out.Zeros(n, runCount);
            n += runCount;
            runCount = 0;
            runWeight = 1;
        }
        if (s == kEndOfBlock) break;
        if (n >= capacity) {
            fits = false;
            break;
        }
        out.Index(n++, static_cast<uint8_t>(s - 1));
    }
    coder.bits.Store();
    len = static_cast<int32_t>(n);
    bitFile.ResetBits();
    return fits;
}

template class TStrucAriDecoder<TBitFile>;
template class TStrucAriDecoder<TMemoryBits>;

}  // namespace qor::bwt
