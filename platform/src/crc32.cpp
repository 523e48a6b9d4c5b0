// CRC-32 through ISA-L's carry-less multiplication where the build has it
// (several times a table's speed), else through zlib.
#include "qor/platform/crc32.h"

#ifdef QOR_HAVE_ISAL
#include <isa-l/crc.h>
#else
#include <zlib.h>
#endif

namespace qor::platform {

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
#ifdef QOR_HAVE_ISAL
    return crc32_gzip_refl(crc, p, size);
#else
    // zlib takes at most 4 GiB less one byte per call.
    while (size > 0) {
        const uInt n = static_cast<uInt>(size > 0x40000000u ? 0x40000000u : size);
        crc = static_cast<uint32_t>(crc32(crc, p, n));
        p += n;
        size -= n;
    }
    return crc;
#endif
}

}  // namespace qor::platform
