/*
 * Sets up and adapts the coder's frequency models. StartModel gives each symbol frequency 1, and
 * UpdateModel, run after each decoded symbol, keeps frequencies falling with index, halving them
 * all once the total reaches the model's limit. THeadAriModel builds the group model and the
 * models of groups 2 to 8.
 */
#include "bwt/structured_model.h"

#include <cstring>

namespace qor::bwt {

TGroupAriModel::TGroupAriModel(int32_t lowValue, int32_t highValue, int32_t maxFreq, int32_t increment)
    : FNumChars(highValue - lowValue + 1),
      FNumSymbols(FNumChars + 1),
      FMaxFreq(maxFreq),
      FIncrement(increment),
      FLowValue(lowValue),
      FHighValue(highValue) {
    StartModel();
}

void TGroupAriModel::StartModel() {
    for (int32_t c = 0; c < FNumChars; ++c) {
        FCharToIndex[static_cast<size_t>(c)] = c + 1;
        FIndexToChar[static_cast<size_t>(c + 1)] = c;
    }
    // The spare last index belongs to no value and reads as offset 0.
    FIndexToChar[static_cast<size_t>(FNumSymbols)] = 0;
    for (int32_t i = 0; i <= FNumSymbols; ++i) {
        FFreq[static_cast<size_t>(i)] = 1;
        // cumFreq[i] sums the frequencies above i, so cumFreq[0] is the total: group 2 to 3 starts
        // at 3, 2, 1, 0.
        FCumFreq[static_cast<size_t>(i)] = FNumSymbols - i;
    }
    FFreq[0] = 0;
}

void TGroupAriModel::UpdateModel(int32_t index) {
    // Halving rounds up, so no symbol's frequency falls to 0: 5 becomes 3, and 1 stays 1.
    if (FCumFreq[0] >= FMaxFreq) {
        int32_t cum = 0;
        for (int32_t i = FNumSymbols; i >= 0; --i) {
            FFreq[static_cast<size_t>(i)] = (FFreq[static_cast<size_t>(i)] + 1) / 2;
            FCumFreq[static_cast<size_t>(i)] = cum;
            cum += FFreq[static_cast<size_t>(i)];
        }
    }
    int32_t i = index;
    while (FFreq[static_cast<size_t>(i)] == FFreq[static_cast<size_t>(i - 1)]) --i;
    if (i < index) {
        const int32_t a = FIndexToChar[static_cast<size_t>(i)];
        const int32_t b = FIndexToChar[static_cast<size_t>(index)];
        FIndexToChar[static_cast<size_t>(i)] = b;
        FIndexToChar[static_cast<size_t>(index)] = a;
        FCharToIndex[static_cast<size_t>(a)] = index;
        FCharToIndex[static_cast<size_t>(b)] = i;
    }
    FFreq[static_cast<size_t>(i)] += FIncrement;
    // Every count below the symbol's index grows: four at a time.
    using Int32x4 = int32_t __attribute__((vector_size(16)));
    const Int32x4 step = {FIncrement, FIncrement, FIncrement, FIncrement};
    int32_t k = 0;
    for (; k + 4 <= i; k += 4) {
        Int32x4 v;
        std::memcpy(&v, FCumFreq.data() + k, sizeof v);
        v += step;
        std::memcpy(FCumFreq.data() + k, &v, sizeof v);
    }
    for (; k < i; ++k) FCumFreq[static_cast<size_t>(k)] += FIncrement;
}

THeadAriModel::THeadAriModel() : FHeadModel(0, kGroupCount - 1, kHeadMaxFreq, kHeadIncrement) {
    // Groups 0 and 1 hold one value each, known from the head model alone.
    for (int32_t g = 2; g < kGroupCount; ++g) {
        const auto& info = kGroups[static_cast<size_t>(g)];
        FGroupModels[static_cast<size_t>(g)] =
            std::make_unique<TGroupAriModel>(info.first, info.last, info.maxFreq, info.increment);
    }
}

}  // namespace qor::bwt
