#pragma once
// The output stage that every decoder passes its blocks through: running
// CRC over the decoded bytes, bit-7 clearing of text from hosts that are not
// DOS-like, line-end conversion, then the DecodeOutput. Also the progress
// pacing of the Huffman decoders.
#include <cstddef>
#include <cstdint>

#include "engine/crc32.h"
#include "engine/decode_member.h"

namespace kelt {

class OutputStage {
public:
    // `conv` is the conversion buffer of `convSize` bytes (at least 2); a
    // block of any length is converted through it in pieces, so the worst
    // case (every byte a line feed) cannot overflow it.
    OutputStage(const DecodeRequest& request, DecodeOutput& output, uint8_t* conv, size_t convSize)
        : out_(output), conv_(conv), convSize_(convSize),
          clearBit7_(request.clearBit7), convert_(request.convertLineEnds) {}

    // Passes a block on. The block is modified in place when bit 7 is cleared.
    void Put(uint8_t* block, size_t n);
    // Whether blocks pass on as they are (no bit-7 clearing, no line-end
    // conversion), so that they may be read-only bytes lent by the archive.
    bool PassesUnchanged() const { return !clearBit7_ && !convert_; }
    // Put for a stage that passes blocks on unchanged.
    void PutUnchanged(const uint8_t* block, size_t n);

    uint32_t crcRegister() const { return crc_; }

private:
    void Convert(const uint8_t* block, size_t n);

    DecodeOutput& out_;
    uint8_t* conv_;
    size_t convSize_;
    bool clearBit7_;
    bool convert_;
    bool lastWasCr_ = false;
    uint32_t crc_ = kCrc32Preset;
};

// Progress reports and pauses of methods 1 to 4: checked at every window
// flush; after more than 33 ms since the last check, progress is reported
// (when a progress step was produced since the last report) and the pause is
// taken when the command runs in the background or the pause exceeds 8 ms.
class ProgressPacer {
public:
    ProgressPacer(const DecodeRequest& request, DecodeOutput& output)
        : out_(output), total_(request.originalSize), step_(ProgressStep(request.originalSize)),
          pauseMs_(request.pauseMs), pause_(request.background || request.pauseMs > 8),
          last_(output.NowMs()) {}

    void Check(uint64_t produced) {
        if (out_.NowMs() - last_ <= 33) return;
        if (produced - reported_ >= step_) {
            out_.Progress(total_, produced);
            reported_ = produced;
        }
        if (pause_) out_.Sleep(pauseMs_);
        last_ = out_.NowMs();
    }

private:
    DecodeOutput& out_;
    uint64_t total_;
    uint64_t step_;
    uint32_t pauseMs_;
    bool pause_;
    uint64_t reported_ = 0;
    uint64_t last_;
};

}  // namespace kelt
