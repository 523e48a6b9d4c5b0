/*
 * Advances a CRC-32 over a buffer, using ISA-L when it is built in and zlib otherwise.
 */
#include <zlib.h>

#include "zip/member_stream.h"

#ifdef QOR_HAVE_ISAL
#include <isa-l/crc.h>
#endif

namespace qor::zip {

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t size) {
#ifdef QOR_HAVE_ISAL
    // Carry-less multiplication: several times zlib's table speed.
    while (size > 0) {
        const uint64_t n = size;
        crc = ~crc32_gzip_refl(~crc, data, n);
        data += n;
        size -= n;
    }
    return crc;
#else
    while (size > 0) {
        // zlib takes the length as uInt, so large buffers go in pieces of at most 0x40000000
        // bytes.
        const uInt n = static_cast<uInt>(size > 0x40000000u ? 0x40000000u : size);
        // zlib complements the value on entry and on exit; the two complements here cancel that,
        // so `crc` carries the raw register between calls.
        crc = ~static_cast<uint32_t>(crc32(~crc & 0xFFFFFFFFul, data, n));
        data += n;
        size -= n;
    }
    return crc;
#endif
}

}  // namespace qor::zip
