/*
 * Inflates a raw Deflate entry directly into MemberStream's output ring, using ISA-L or zlib as
 * chosen at build time. Each pass refills the input when it is empty and points the inflater at
 * the room left before the next chunk write. The bytes produced go to Advance, which writes full
 * chunks; the final Flush writes the rest. The state object is kept across entries and
 * reinitialised on every call.
 */
#include "zip/inflate_member.h"

#include "zip/member_stream.h"
#include "zip/zip_exceptions.h"

#ifdef QOR_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

namespace qor::zip {

#ifdef QOR_HAVE_ISAL

// ISA-L's streaming inflater: about twice zlib's speed here.
struct InflateState {
    inflate_state isal;
};

void InflateStateDeleter::operator()(InflateState* state) const { delete state; }

void Inflate(MemberStream& stream, InflateStatePtr& state) {
    if (!state) state.reset(new InflateState);
    inflate_state& s = state->isal;
    isal_inflate_init(&s);
    // ISAL_DEFLATE selects raw Deflate with no gzip or zlib wrapper.
    s.crc_flag = ISAL_DEFLATE;
    bool inputEnded = false;
    for (;;) {
        if (s.avail_in == 0 && !inputEnded) {
            const size_t got = stream.Refill();
            // A refill of 0 marks the end of the compressed bytes, and no further refill is tried.
            inputEnded = got == 0;
            s.next_in = const_cast<uint8_t*>(stream.chunk());
            s.avail_in = static_cast<uint32_t>(got);
        }
        const size_t room = stream.OutRoom();
        s.next_out = stream.OutPtr();
        s.avail_out = static_cast<uint32_t>(room);
        const uint32_t inBefore = s.avail_in;
        if (isal_inflate(&s) < 0) throw EZCompressionError();
        const size_t produced = room - s.avail_out;
        stream.Advance(produced);
        if (s.block_state == ISAL_BLOCK_FINISH) break;
        // The data ended inside the stream: no input left and none taken.
        if (inputEnded && produced == 0 && s.avail_in == inBefore) throw EZCompressionError();
    }
    stream.Flush();
}

#else

struct InflateState {
    z_stream z{};
};

void InflateStateDeleter::operator()(InflateState* state) const { delete state; }

void Inflate(MemberStream& stream, InflateStatePtr& state) {
    if (!state) state.reset(new InflateState);
    z_stream& z = state->z;
    z = z_stream{};
    // A window of -15 means raw Deflate with a 32 KB window and no zlib header.
    if (inflateInit2(&z, -15) != Z_OK) throw EZCompressionError();
    // Calls inflateEnd on every exit, including the throws below.
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    for (;;) {
        if (z.avail_in == 0) {
            z.next_in = const_cast<Bytef*>(stream.chunk());
            z.avail_in = static_cast<uInt>(stream.Refill());
        }
        const size_t room = stream.OutRoom();
        z.next_out = stream.OutPtr();
        z.avail_out = static_cast<uInt>(room);
        const int result = inflate(&z, Z_NO_FLUSH);
        // zlib's Z_BUF_ERROR, returned when no progress is possible, is negative, so truncated
        // data throws here instead of looping.
        if (result < 0) throw EZCompressionError();
        stream.Advance(room - z.avail_out);
        if (result == Z_STREAM_END) break;
    }
    stream.Flush();
}

#endif

}  // namespace qor::zip
