/*
 * Implements the byte paths the decoders share. ReadChunk and Refill pull compressed bytes; Put,
 * CopyMatch and Advance place decoded bytes in the ring; Flush writes them out. compressedLeft_
 * bounds the reading. pos_ and flushed_ keep at most one chunk pending in the ring, while written_
 * and crc_ follow the bytes written. Stored entries are decrypted at Flush and every other method
 * at Refill.
 */
#include "zip/member_stream.h"

#include <algorithm>

#include "qor/platform/crc32.h"
#include "zip/zip_exceptions.h"

namespace qor::zip {

MemberStream::MemberStream(MemberJob& job, uint8_t* input, uint8_t* ring)
    : job_(job), input_(input), ring_(ring), compressedLeft_(static_cast<int64_t>(job.compressedSize)) {}

size_t MemberStream::ReadChunk(uint8_t* buffer) {
    if (compressedLeft_ <= 0) return 0;
    if (job_.processMessages) job_.processMessages();
    const size_t want = static_cast<size_t>(std::min<int64_t>(kChunkSize, compressedLeft_));
    const size_t got = job_.input->Read(buffer, want);
    if (got < want) {
        // A short read is fatal for a single-file archive.
        if (job_.singleFile) throw EFatalUnzipError();
        compressedLeft_ = 0;  // the rest of a set is the reader's to join
    } else {
        compressedLeft_ -= static_cast<int64_t>(got);
    }
    return got;
}

size_t MemberStream::Refill() {
    const size_t got = ReadChunk(input_);
    if (job_.encrypted && job_.method != 0) job_.keys.Decrypt(input_, got);
    inPos_ = 0;
    inEnd_ = got;
    return got;
}

int MemberStream::SlowNextByte() {
    if (Refill() == 0) return -1;
    return input_[inPos_++];
}

void MemberStream::ClearRing() { std::fill(ring_, ring_ + kRingSize, uint8_t{0}); }

void MemberStream::CopyMatch(uint32_t distance, uint32_t length) {
    // Masking wraps the source around the ring, which works because kRingSize is a power of two.
    // For example, pos_ 10 and distance 20 give src 65526.
    size_t src = (pos_ - distance) & (kRingSize - 1);
    while (length > 0) {
        // Each step stops at the length left, at the chunk boundary (so the chunk can be flushed)
        // or at the ring's end on the source side.
        const size_t n = std::min<size_t>({length, kChunkSize - (pos_ - flushed_), kRingSize - src});
        uint8_t* dst = ring_ + pos_;
        const uint8_t* from = ring_ + src;
        if (distance >= n) {
            std::copy(from, from + n, dst);
        } else {
            // When the source overlaps the destination, the copy goes byte by byte so new bytes
            // repeat; distance 1 repeats a single byte.
            for (size_t i = 0; i < n; ++i) dst[i] = from[i];
        }
        pos_ += n;
        src = (src + n) & (kRingSize - 1);
        length -= static_cast<uint32_t>(n);
        if (pos_ - flushed_ == kChunkSize) Flush();
    }
}

void MemberStream::Flush() {
    const size_t count = pos_ - flushed_;
    if (count > 0) {
        uint8_t* data = ring_ + flushed_;
        if (job_.encrypted && job_.method == 0) job_.keys.Decrypt(data, count);
        if (written_ + count > job_.uncompressedSize) throw EBiggerThanUncompressed();
        if (!job_.output->Write(data, count)) throw ECantWriteUCF();
        crc_ = platform::Crc32(crc_, data, count);
        written_ += count;
        if (job_.progress) job_.progress(written_);
    }
    flushed_ = pos_;
    // Both positions restart at 0 at the ring's end, and the previous chunk stays in the upper
    // half for CopyMatch.
    if (pos_ == kRingSize) pos_ = flushed_ = 0;
}

}  // namespace qor::zip
