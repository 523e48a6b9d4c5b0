/*
 * Dispatches one entry's data to the decoder for its method, all sharing one MemberStream built
 * over reusable buffers. WorkBuffers keeps an input chunk and an output ring, and creates each
 * method's tables only the first time that method is met. It keeps them for the following entries.
 * The stream's final flush comes before its CRC is read, so the CRC covers every byte written.
 */
#include <algorithm>

#include "zip/explode.h"
#include "zip/inflate_member.h"
#include "zip/member_decoder.h"
#include "zip/member_stream.h"
#include "zip/unreduce.h"
#include "zip/unshrink.h"

namespace qor::zip {

struct WorkBuffers::Impl {
    uint8_t input[kChunkSize];
    uint8_t ring[kRingSize];
    std::unique_ptr<ShrinkTables> shrink;
    std::unique_ptr<ReduceTables> reduce;
    std::unique_ptr<ImplodeTables> implode;
    InflateStatePtr inflate;
};

WorkBuffers::WorkBuffers() : impl_(std::make_unique<Impl>()) {}
WorkBuffers::~WorkBuffers() = default;

// Methods 0 to 6 and 8; 7 and anything above 8 are refused.
bool IsSupportedMethod(uint16_t method) { return method <= 6 || method == 8; }

namespace {

template <class T>
T& Tables(std::unique_ptr<T>& p) {
    // Tables are made on first use and then reused by every later entry of that method.
    if (!p) p = std::make_unique<T>();
    return *p;
}

void CopyStored(MemberStream& stream) {
    for (;;) {
        // Stored data is read straight into the output position, so nothing is copied between
        // buffers.
        const size_t got = stream.ReadChunk(stream.OutPtr());
        if (got == 0) break;
        stream.Advance(got);
        stream.Flush();
    }
}

}  // namespace

uint32_t DecodeMember(MemberJob& job, WorkBuffers& buffers) {
    WorkBuffers::Impl& b = buffers.impl();
    MemberStream stream(job, b.input, b.ring);
    switch (job.method) {
        case 0: CopyStored(stream); break;
        case 1: Unshrink(stream, Tables(b.shrink)); break;
        case 2:
        case 3:
        case 4:
        // The reduce factor is the method less one: method 2 gives 1, method 5 gives 4.
        case 5: Unreduce(stream, Tables(b.reduce), job.method - 1); break;
        case 6: Explode(stream, Tables(b.implode)); break;
        case 8: Inflate(stream, b.inflate); break;
        // An unknown method decodes nothing and yields 0.
        default: return 0;
    }
    // Output still in the ring must reach the sink before the CRC is taken.
    stream.Flush();
    return stream.Crc();
}

}  // namespace qor::zip
