/*
 * Reads the little-endian fields of a cabinet's fixed header and file entries from bytes the
 * caller has already read; neither function touches a file. ParseHeader yields the cabinet
 * information and coffFiles, the offset where the caller then reads the file entries that
 * ParseFileFolders walks to collect each entry's folder index.
 */
#include "cab_directory.h"

#include <algorithm>
#include <cstring>

#include "qor/platform/byte_order.h"

namespace qor::cabinet {

using platform::GetLE16;
using platform::GetLE32;

std::optional<HeaderInfo> ParseHeader(const uint8_t* bytes, size_t size, bool& unknownVersion) {
    unknownVersion = false;
    // Too few bytes or a wrong signature gives nullopt without setting unknownVersion, so callers
    // can tell "not a cabinet" from "unknown version".
    if (size < kHeaderSize || std::memcmp(bytes + kHeaderSignature, "MSCF", 4) != 0) return std::nullopt;
    // The header is still parsed; the caller decides whether an unknown version is fatal.
    if (bytes[kHeaderVersionMajor] != 1) unknownVersion = true;
    HeaderInfo h;
    const uint16_t flags = GetLE16(bytes + kHeaderFlags);
    h.info.cbCabinet = static_cast<int32_t>(GetLE32(bytes + kHeaderCabSize));
    h.info.cFolders = GetLE16(bytes + kHeaderFolders);
    h.info.cFiles = GetLE16(bytes + kHeaderFiles);
    h.info.setID = GetLE16(bytes + kHeaderSetId);
    h.info.iCabinet = GetLE16(bytes + kHeaderIndex);
    h.info.fReserve = (flags & kFlagReserve) != 0;
    h.info.hasprev = (flags & kFlagPrevCabinet) != 0;
    h.info.hasnext = (flags & kFlagNextCabinet) != 0;
    h.filesAt = GetLE32(bytes + kHeaderFilesAt);
    return h;
}

std::optional<std::vector<uint16_t>> ParseFileFolders(const uint8_t* bytes, size_t size, unsigned count) {
    std::vector<uint16_t> folders;
    folders.reserve(count);
    size_t at = 0;
    for (unsigned i = 0; i < count; ++i) {
        // Each entry needs its 16 fixed bytes plus at least one name byte before the name can be
        // searched.
        if (size - at < kFileEntrySize + 1) return std::nullopt;
        folders.push_back(GetLE16(bytes + at + kFileFolder));
        at += kFileEntrySize;
        // The NUL must appear within 256 bytes or within what is left of the buffer; an entry at 0
        // named "a" has its NUL at 17, so the next entry starts at 18.
        const void* end = std::memchr(bytes + at, 0, std::min(size - at, kMaxNameSize));
        if (!end) return std::nullopt;
        at = static_cast<const uint8_t*>(end) - bytes + 1;
    }
    return folders;
}

}  // namespace qor::cabinet
