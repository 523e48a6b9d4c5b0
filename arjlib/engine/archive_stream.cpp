/*
 * Serves reads, lends and seeks from a buffer the caller owns, keeping the position between 0 and
 * size.
 */
#include "engine/archive_stream.h"

#include <cstring>

namespace kelt {

int64_t MemoryArchiveStream::Read(void* buffer, size_t size) {
    // At or past the end, n is 0. Example: size 10, pos 7, a request for 5 gives 3, then 0 after
    // that.
    size_t n = pos_ < size_ ? size_ - pos_ : 0;
    if (n > size) n = size;
    if (n) std::memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    return int64_t(n);
}

int64_t MemoryArchiveStream::Lend(const uint8_t** data, size_t max) {
    size_t n = pos_ < size_ ? size_ - pos_ : 0;
    if (n > max) n = max;
    *data = data_ + pos_;
    // The bytes are lent in place, so *data points into the caller's buffer.
    pos_ += n;
    return int64_t(n);
}

bool MemoryArchiveStream::Seek(int64_t offset, Whence whence) {
    int64_t base = whence == Begin ? 0 : whence == Current ? int64_t(pos_) : int64_t(size_);
    int64_t target = base + offset;
    // Seeking exactly to the end is allowed; one byte further fails, and the position stays where
    // it was.
    if (target < 0 || target > int64_t(size_)) return false;
    pos_ = size_t(target);
    return true;
}

}  // namespace kelt
