/*
 * Implements the per-block work of the output stage: the CRC over the decoded bytes, optional
 * clearing of bit 7 in place, then either LF to CR LF conversion through the conversion buffer or
 * a direct write. It also supplies the platform clock and sleep behind DecodeOutput, and the
 * progress step size.
 */
#include "engine/text_output.h"

#include <cstring>

#include "qor/platform/dostime.h"

namespace kelt {

void DecodeOutput::Sleep(uint32_t ms) {
    qor::platform::Sleep(ms);
}

uint64_t DecodeOutput::NowMs() {
    return qor::platform::GetTickCount();
}

uint32_t ProgressStep(uint64_t size) {
    // Files up to 409600 bytes report every 4096 bytes; larger ones report every one percent,
    // capped at 0x20000 (1000000 bytes give 10000).
    if (size <= 409600) return 4096;
    uint64_t step = size / 100;
    return step > 0x20000 ? 0x20000u : uint32_t(step);
}

void OutputStage::Put(uint8_t* block, size_t n) {
    if (n == 0) return;
    // The CRC is taken before bit 7 is cleared, so it covers the bytes as decoded.
    crc_ = Crc32Update(crc_, block, n);
    if (clearBit7_) {
        for (size_t i = 0; i < n; ++i) block[i] &= 0x7F;
    }
    if (convert_)
        Convert(block, n);
    else
        out_.Write(block, n);
}

void OutputStage::PutUnchanged(const uint8_t* block, size_t n) {
    if (n == 0) return;
    crc_ = Crc32Update(crc_, block, n);
    out_.Write(block, n);
}

void OutputStage::Convert(const uint8_t* block, size_t n) {
    size_t o = 0;
    const size_t limit = convSize_ - 1;  // room for a CR LF pair at every step
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = block[i];
        // lastWasCr_ carries over between blocks, so a CR at the end of one block and an LF at the
        // start of the next are not doubled.
        if (b == '\n' && !lastWasCr_) conv_[o++] = '\r';
        conv_[o++] = b;
        lastWasCr_ = b == '\r';
        if (o >= limit) {
            out_.Write(conv_, o);
            o = 0;
        }
    }
    if (o) out_.Write(conv_, o);
}

}  // namespace kelt
