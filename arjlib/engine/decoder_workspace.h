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

}  // namespace kelt
