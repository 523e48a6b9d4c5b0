#pragma once
// The coding side of the structured arithmetic coder: the values of one block
// (see coded_values.h) coded through the same two-stage adaptive models that
// the decoder keeps, 16-bit code values, bits most significant first.
#include <cstdint>
#include <vector>

namespace qor::bwt {

class TGroupAriModel;

class TStrucAriEncoder {
public:
    // Codes `values` (ending with the end-of-block value) with fresh models
    // and replaces `out` with the coded bytes: exactly the bytes that the
    // decoder takes from the file, its look-ahead included, so that the next
    // block header follows them.
    void EncodeBlock(const std::vector<uint16_t>& values, std::vector<uint8_t>& out);

private:
    void EncodeSymbol(TGroupAriModel& model, int32_t offset);
    void OutputBit(bool bit);
    void OutputBitPlusPending(bool bit);

    int32_t FLow = 0;
    int32_t FHigh = 0xFFFF;
    int64_t FPending = 0;  // opposite bits owed after the next settled bit
    int64_t FShifts = 0;   // bits the decoder reads after its first 16
    uint8_t FBitByte = 0;
    uint8_t FBitMask = 0x80;
    std::vector<uint8_t>* FOut = nullptr;
};

}  // namespace qor::bwt
