#include "bwt/arithmetic_encoder.h"

#include "bwt/structured_model.h"

namespace qor::bwt {

namespace {

constexpr int32_t kHalf = 0x8000;
constexpr int32_t kFirstQuarter = 0x4000;
constexpr int32_t kThirdQuarter = 0xC000;

}  // namespace

void TStrucAriEncoder::OutputBit(bool bit) {
    if (bit) FBitByte |= FBitMask;
    FBitMask >>= 1;
    if (FBitMask == 0) {
        FOut->push_back(FBitByte);
        FBitByte = 0;
        FBitMask = 0x80;
    }
}

void TStrucAriEncoder::OutputBitPlusPending(bool bit) {
    OutputBit(bit);
    for (; FPending > 0; --FPending) OutputBit(!bit);
}

// The decoder's interval steps, with the settled bits written out instead of
// read; a straddling interval owes its bit until the next settled one.
void TStrucAriEncoder::EncodeSymbol(TGroupAriModel& model, int32_t offset) {
    const int32_t i = model.CharToIndex(offset);
    const int32_t range = FHigh - FLow + 1;
    const int32_t total = model.FCumFreq[0];
    FHigh = FLow + (range * model.FCumFreq[static_cast<size_t>(i - 1)]) / total - 1;
    FLow = FLow + (range * model.FCumFreq[static_cast<size_t>(i)]) / total;
    for (;;) {
        if (FHigh < kHalf) {
            OutputBitPlusPending(false);
        } else if (FLow >= kHalf) {
            OutputBitPlusPending(true);
            FLow -= kHalf;
            FHigh -= kHalf;
        } else if (FLow >= kFirstQuarter && FHigh < kThirdQuarter) {
            ++FPending;
            FLow -= kFirstQuarter;
            FHigh -= kFirstQuarter;
        } else {
            break;
        }
        FLow = 2 * FLow;
        FHigh = 2 * FHigh + 1;
        ++FShifts;
    }
    model.UpdateModel(i);
}

void TStrucAriEncoder::EncodeBlock(const std::vector<uint16_t>& values, std::vector<uint8_t>& out) {
    out.clear();
    FOut = &out;
    FLow = 0;
    FHigh = 0xFFFF;
    FPending = 0;
    FShifts = 0;
    FBitByte = 0;
    FBitMask = 0x80;
    THeadAriModel model;
    for (const uint16_t v : values) {
        const int32_t group = GroupOf(v);
        EncodeSymbol(model.FHeadModel, group);
        if (group > 1) {
            TGroupAriModel& inGroup = *model.FGroupModels[static_cast<size_t>(group)];
            EncodeSymbol(inGroup, v - inGroup.FLowValue);
        }
    }
    // Two more bits pick a point inside the final interval that the zero
    // bits after them do not move: the quarter mark (01) or the half (10).
    ++FPending;
    OutputBitPlusPending(FLow >= kFirstQuarter);
    if (FBitMask != 0x80) out.push_back(FBitByte);
    // The decoder reads 16 bits before its first step and one per step:
    // pad with the zero bits it would read anyway, up to its last byte.
    const size_t taken = static_cast<size_t>((16 + FShifts + 7) / 8);
    if (out.size() < taken) out.resize(taken, 0);
    FOut = nullptr;
}

}  // namespace qor::bwt
