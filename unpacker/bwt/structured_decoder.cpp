#include "bwt/structured_decoder.h"

#include <cstring>

#include "bwt/archive_headers.h"

namespace qor::bwt {

void TFileStrucAriDecoder::StartDecoding() {
    FModel = std::make_unique<THeadAriModel>();
    FValue = 0;
    for (int k = 0; k < 16; ++k) FValue = 2 * FValue + (InputBit() ? 1 : 0);
    FLow = 0;
    FHigh = 0xFFFF;
}

inline int32_t TFileStrucAriDecoder::DecodeSymbol(TGroupAriModel& model) {
    const int32_t* cumFreq = model.FCumFreq.data();
    const int32_t total = cumFreq[0];
    const int32_t range = FHigh - FLow + 1;
    const int32_t cum = ((FValue - FLow + 1) * total - 1) / range;
    // Holds for every input while the interval keeps the value inside it.
    if (static_cast<uint32_t>(cum) >= static_cast<uint32_t>(total)) throw ESignatureWrong();
    int32_t i = 1;
    while (cumFreq[i] > cum) ++i;
    const int32_t result = model.FIndexToChar[static_cast<size_t>(i)];
    FHigh = FLow + (range * cumFreq[i - 1]) / total - 1;
    FLow = FLow + (range * cumFreq[i]) / total;
    for (;;) {
        if (FHigh >= 0x8000) {
            if (FLow >= 0x8000) {
                FValue -= 0x8000;
                FLow -= 0x8000;
                FHigh -= 0x8000;
            } else if (FLow >= 0x4000 && FHigh < 0xC000) {
                FValue -= 0x4000;
                FLow -= 0x4000;
                FHigh -= 0x4000;
            } else {
                break;
            }
        }
        FLow = 2 * FLow;
        FHigh = 2 * FHigh + 1;
        FValue = 2 * FValue + (InputBit() ? 1 : 0);
    }
    model.UpdateModel(i);
    return result;
}

int32_t TFileStrucAriDecoder::DecodeValue() {
    const int32_t g = DecodeSymbol(FModel->FHeadModel);
    if (g <= 1) return g;
    TGroupAriModel& group = *FModel->FGroupModels[static_cast<size_t>(g)];
    return group.FLowValue + DecodeSymbol(group);
}

bool TFileStrucAriDecoder::DecodeBlock(TBitFile& bitFile, uint8_t* buf, int32_t capacity, int32_t& len) {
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

}  // namespace qor::bwt
