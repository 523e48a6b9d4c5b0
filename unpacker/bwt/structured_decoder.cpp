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

}  // namespace

template <class Bits>
void TStrucAriDecoder<Bits>::StartDecoding() {
    FReciprocals = Reciprocals();
    FModel = std::make_unique<THeadAriModel>();
    FValue = 0;
    for (int k = 0; k < 16; ++k) FValue = 2 * FValue + (InputBit() ? 1 : 0);
    FLow = 0;
    FHigh = 0xFFFF;
}

template <class Bits>
inline int32_t TStrucAriDecoder<Bits>::DecodeSymbol(TGroupAriModel& model) {
    const int32_t* cumFreq = model.FCumFreq.data();
    const int32_t total = cumFreq[0];
    int32_t low = FLow;
    int32_t high = FHigh;
    const int32_t range = high - low + 1;
    // The value never leaves [low, high], so the scaled count
    // ((value - low + 1) * total - 1) / range is at least 0, and
    // cumFreq[i] <= that count exactly when cumFreq[i] * range falls
    // below (value - low + 1) * total: the search needs no division.
    if (static_cast<uint32_t>(FValue - low) >= static_cast<uint32_t>(range)) throw ESignatureWrong();
    const int32_t target = (FValue - low + 1) * total;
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
    const uint64_t reciprocal = FReciprocals[total];
    high = low + Quotient(static_cast<uint32_t>(range * cumFreq[i - 1]), reciprocal) - 1;
    low = low + Quotient(static_cast<uint32_t>(range * cumFreq[i]), reciprocal);
    // Renormalisation doubles the interval while both ends share their top
    // bit (both steps drop it), then while the ends read 01... and 10...
    // (the step drops the second bit); the second kind never enables the
    // first. Each step takes one input bit into the value and moves the
    // value as it moves the low end, so the distance from the low end only
    // shifts in the bits: the steps are counted at once, then their bits
    // are taken together.
    const int32_t offset = FValue - low;
    const auto same = static_cast<uint8_t>(
        std::countl_zero((static_cast<uint32_t>(low ^ high) << 16) | 0x8000u));
    low = (low << same) & 0xFFFF;
    high = ((high << same) | ((1 << same) - 1)) & 0xFFFF;
    const auto straddle = static_cast<uint8_t>(std::countl_one(static_cast<uint32_t>(low & ~high) << 17));
    low = (low << straddle) & 0x7FFF;
    high = 0x8000 | ((high << straddle) & 0x7FFF) | ((1 << straddle) - 1);
    const auto steps = static_cast<uint8_t>(same + straddle);
    FLow = low;
    FHigh = high;
    FValue = low + static_cast<int32_t>((static_cast<uint32_t>(offset) << steps) | FBitFile->ReadBits(steps));
    model.UpdateModel(i);
    return result;
}

template <class Bits>
int32_t TStrucAriDecoder<Bits>::DecodeValue() {
    const int32_t g = DecodeSymbol(FModel->FHeadModel);
    if (g <= 1) return g;
    TGroupAriModel& group = *FModel->FGroupModels[static_cast<size_t>(g)];
    return group.FLowValue + DecodeSymbol(group);
}

template <class Bits>
bool TStrucAriDecoder<Bits>::DecodeBlock(Bits& bitFile, uint8_t* buf, int32_t capacity, int32_t& len) {
    FBitFile = &bitFile;
    bitFile.ResetBits();
    StartDecoding();
    int64_t n = 0;
    bool fits = true;
    int32_t s = DecodeValue();
    while (s != kEndOfBlock) {
        if (s >= 2) {
            if (n >= capacity) {
                fits = false;
                break;
            }
            buf[++n] = static_cast<uint8_t>(s - 1);
            s = DecodeValue();
            continue;
        }
        int64_t count = 0;
        int64_t weight = 1;
        do {
            count += s == kRunDigit1 ? weight : 2 * weight;
            weight *= 2;
            if (n + count > capacity) break;
            s = DecodeValue();
        } while (s < 2);
        if (n + count > capacity) {
            fits = false;
            break;
        }
        std::memset(buf + n + 1, 0, static_cast<size_t>(count));
        n += count;
    }
    len = static_cast<int32_t>(n);
    DoneDecoding();
    bitFile.ResetBits();
    return fits;
}

template class TStrucAriDecoder<TBitFile>;
template class TStrucAriDecoder<TMemoryBits>;

}  // namespace qor::bwt
