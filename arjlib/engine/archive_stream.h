#pragma once
// The byte source that the format reader and the decoders read an archive
// (or its header index) from. The reader and the decoders never know where
// the bytes come from: the extraction pipeline hands them a stream over the
// library's file layer, tests and tools a plain file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelt {

class ArchiveStream {
public:
    enum Whence { Begin, Current, End };
    virtual ~ArchiveStream() = default;
    // Reads up to `size` bytes; returns how many were read (fewer only at the
    // end of the data), or -1 on a read failure.
    virtual int64_t Read(void* buffer, size_t size) = 0;
    // Lends up to `max` bytes at the position without copying them and moves
    // past them; `*data` points at them until the next call on the stream.
    // Returns the count (fewer where the stream's window ends, 0 at the end
    // of the data), -1 on a read failure, or kCannotLend when the stream
    // has no bytes to lend (the caller reads them with Read instead).
    static constexpr int64_t kCannotLend = -2;
    virtual int64_t Lend(const uint8_t** data, size_t max) {
        (void)data;
        (void)max;
        return kCannotLend;
    }
    // Moves the position; false when the new position would be invalid
    // (before the start) or the system refuses.
    virtual bool Seek(int64_t offset, Whence whence) = 0;
    virtual int64_t Tell() const = 0;
    // Length of the data in bytes, or -1 when unknown.
    virtual int64_t Length() const = 0;
};

// A writable stream for the header index file.
class IndexSink {
public:
    virtual ~IndexSink() = default;
    // False when not every byte could be written.
    virtual bool Write(const void* data, size_t size) = 0;
};

// An ArchiveStream over a memory buffer that the caller keeps alive (tests,
// memory images). As with files of the file layer, a seek beyond the end
// fails.
class MemoryArchiveStream final : public ArchiveStream {
public:
    MemoryArchiveStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int64_t Read(void* buffer, size_t size) override;
    int64_t Lend(const uint8_t** data, size_t max) override;
    bool Seek(int64_t offset, Whence whence) override;
    int64_t Tell() const override { return int64_t(pos_); }
    int64_t Length() const override { return int64_t(size_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace kelt
