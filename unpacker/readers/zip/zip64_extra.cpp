/*
 * Walks an entry's extra field one block at a time and, at the ZIP64 block (id 1), replaces the
 * entry fields that still hold a marker with the block's values, read in order; the walk stops at
 * that block. A block whose declared size runs past the field also stops the walk.
 */
#include "zip/zip64_extra.h"

#include "qor/platform/byte_order.h"
#include "zip/zip_records.h"

namespace qor::zip {

void ApplyZip64Extra(const uint8_t* extra, size_t length, TZipHeaderInfo& entry, bool local) {
    namespace rec = records;
    size_t at = 0;
    while (at + rec::extra::kHeaderSize <= length) {
        const uint16_t id = platform::GetLE16(extra + at);
        const uint16_t size = platform::GetLE16(extra + at + 2);
        const uint8_t* data = extra + at + rec::extra::kHeaderSize;
        if (size > length - at - rec::extra::kHeaderSize) return;
        if (id == rec::extra::kZip64Id) {
            size_t p = 0;
            auto take64 = [&](uint64_t& field) {
                // A field that holds a real value takes no slot. So when only the compressed size
                // is marked, it is read at offset 0. A block too short for the next value leaves
                // that field as the marker.
                if (field != rec::kMarker32 || p + 8 > size) return;
                field = platform::GetLE64(data + p);
                p += 8;
            };
            take64(entry.uncompressedSize);
            take64(entry.compressedSize);
            if (local) return;
            take64(entry.localHeaderOffset);
            if (entry.diskNumberStart == rec::kMarker16 && p + 4 <= size) entry.diskNumberStart = platform::GetLE32(data + p);
            return;
        }
        at += rec::extra::kHeaderSize + size;
    }
}

}  // namespace qor::zip
