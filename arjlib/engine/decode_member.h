#pragma once
// Decoding one member's data (methods 0 to 4).
//
// The extraction pipeline positions the archive stream at the member's data
// (the format reader leaves it there after read_header), fills a
// DecodeRequest from the current-member state and the options, and calls
// DecodeMember with a DecodeOutput that writes the member's file (or the
// command's output text for P and I; nothing in test mode). Afterwards it
// compares Crc32Final(result.crcRegister) with the member's stored CRC.
//
// Errors are fatal errors (frame/fatal.h):
//   0x802D "fillbuf"           the archive ends while compressed input remains
//   0x801A "unstore"           short read of stored data
//   0x801D "decode"/"decode_f"/"unstore"  buffers could not be allocated
//   0x8014 (damaged data, FatalError::damagedData() set), operation
//          "make_table", "make_table (bitlen[i])", "make_table (nextcode)",
//          "make_table (k)", "read_pt_len", "read_c_len", "decode_c" or
//          "decode_p": inconsistent Huffman data;
//          "fillbuf": the compressed data ended before the original size
//          was produced (methods 1 to 4; see bit_input.h).
//          With Recover the pipeline catches this one, reports it, deletes
//          the partial output and calls MemberSource::SkipRest().
// Errors raised by DecodeOutput (short write, cancel) pass through unchanged.
// The decoder's buffers are freed on every way out.
#include <cstdint>

#include "engine/archive_stream.h"

namespace kelt {

// Output window of the decoders; also the largest block they hand on.
constexpr uint32_t kDecodeWindowSize = 26624;  // 0x6800

struct MemberView;

struct DecodeRequest {
    int method = 0;               // 0 stored, 1-3 Huffman, 4 fast
    uint64_t compressedSize = 0;  // bytes of member data in the archive
    uint64_t originalSize = 0;    // bytes to produce
    // Text member of a host that is not DOS-like: bit 7 of each output byte
    // is cleared (in the window, so later matches copy cleared bytes). Off for
    // short-form extraction messages and the archive check's test pass.
    bool clearBit7 = false;
    // Text member with TextMode other than 2: a CR goes before every LF that
    // does not follow a CR (the last byte is remembered across blocks).
    bool convertLineEnds = false;
    // Pacing while decoding: the pause (ms) taken every 33 ms when
    // `background` is set or the pause exceeds 8 ms.
    uint32_t pauseMs = 8;
    bool background = false;
};

// The request for `member` as stored (method and sizes); the caller sets
// the output conversions and the pacing.
DecodeRequest DecodeRequestFor(const MemberView& member);

// Receives the member's output, block by block, and hears about progress.
class DecodeOutput {
public:
    virtual ~DecodeOutput() = default;
    // One block after bit-7 clearing and line-end conversion. Raise a fatal
    // error (0x8013 "fwrite_txt_crc") when it cannot be written.
    virtual void Write(const uint8_t* data, size_t size) = 0;
    // Bytes produced of `total` (methods 1-4: at most every 33 ms and only
    // after a progress step; method 0: after every block). May raise 0x8020
    // on cancel.
    virtual void Progress(uint64_t total, uint64_t done) { (void)total; (void)done; }
    // Method 0 runs one message-pump step after every block.
    virtual void PumpStep() {}
    // Sleeps `ms` milliseconds (the pacing pause of methods 1-4).
    virtual void Sleep(uint32_t ms);
    // Milliseconds from any fixed start (the pacing clock).
    virtual uint64_t NowMs();
};

struct DecodeResult {
    uint32_t crcRegister = 0;  // running CRC-32 register over the decoded bytes
    uint64_t produced = 0;     // bytes decoded (== originalSize on return)
};

// Decodes the member whose data starts at the stream's position. A method
// outside 0..4 should be rejected by the caller before this call (here it is
// fatal 0x8009 "decode").
DecodeResult DecodeMember(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output);

// The three decoders, for callers that have already chosen the method.
DecodeResult unstore(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output);
DecodeResult decode(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output);
DecodeResult decode_f(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output);

// Progress step of a member of `size` bytes: 4096, or size / 100 (at most
// 0x20000) above 409600 bytes.
uint32_t ProgressStep(uint64_t size);

}  // namespace kelt
