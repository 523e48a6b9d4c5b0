#pragma once
// Work buffers of the decoders: one tracked block per member, freed on every
// way out (a fatal error unwinds through the destructor before the frame's
// sweep runs).
#include <cstddef>
#include <cstdint>

#include "frame/alloc.h"
#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {

// Chunk of compressed input read at a time by the Huffman decoders.
constexpr size_t kDecodeInputChunk = 32768;
// Conversion buffer of the output stage (converted in pieces, see OutputStage).
constexpr size_t kDecodeConvSize = 32768;

// Size of the input chunk buffer for a member of `compressedSize` bytes
// (small members get small, cheaply cleared buffers).
inline size_t InputChunkFor(uint64_t compressedSize) {
    return compressedSize < kDecodeInputChunk ? size_t(compressedSize) + 1 : kDecodeInputChunk;
}

// A tracked block holding one T, or `count` bytes when T is uint8_t[]
// (DecoderBytes below).
template <class T>
class DecoderBlock {
public:
    DecoderBlock(const char* label, const char* operation) {
        p_ = static_cast<T*>(TryAllocate(sizeof(T), label));
        if (!p_) FatalSys(ERROR_MORE_HEAP_MEMORY, SYSERR_NOT_ENOUGH_MEMORY, operation);
    }
    ~DecoderBlock() { Free(p_); }
    DecoderBlock(const DecoderBlock&) = delete;
    DecoderBlock& operator=(const DecoderBlock&) = delete;
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }

private:
    T* p_;
};

// A tracked byte buffer of a size known only at run time; empty when
// `size` is 0.
class DecoderBytes {
public:
    DecoderBytes(size_t size, const char* label, const char* operation) {
        if (size == 0) return;
        p_ = static_cast<uint8_t*>(TryAllocate(size, label));
        if (!p_) FatalSys(ERROR_MORE_HEAP_MEMORY, SYSERR_NOT_ENOUGH_MEMORY, operation);
    }
    ~DecoderBytes() {
        if (p_) Free(p_);
    }
    DecoderBytes(const DecoderBytes&) = delete;
    DecoderBytes& operator=(const DecoderBytes&) = delete;
    uint8_t* data() const { return p_; }

private:
    uint8_t* p_ = nullptr;
};

}  // namespace kelt
