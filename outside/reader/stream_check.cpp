/*
 * Checks a compressed stream as a whole, apart from the entries read from it.
 * CompressedStreamIntact inspects the filters libarchive found. Gzip is checked by inflating every
 * member with zlib over the source's bytes, which are mapped when the source is a file. Any other
 * filter is checked by reading the whole decompressed stream again through a separate libarchive
 * handle.
 */
#include "reader/stream_check.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "qor/platform/fs.h"

namespace qor::outside {
namespace {

// Gzip's two magic bytes; fewer than two remaining bytes never match.
bool IsGzipStart(const uint8_t* p, size_t left) { return left >= 2 && p[0] == 0x1f && p[1] == 0x8b; }

// Reads the decompressed stream of `source` to its end through every
// filter libarchive knows, as one raw member.
bool RawReadsToEnd(const ArchiveSource& source) {
    archive* a = archive_read_new();
    if (!a) return false;
    archive_read_support_filter_all(a);
    // The raw format hands out the decompressed stream as one entry, so reading its data drives
    // every filter to the end.
    archive_read_support_format_raw(a);
    const int opened = source.data ? archive_read_open_memory(a, source.data, source.size)
                                   : archive_read_open_filename(a, platform::NativePath(source.path).c_str(), 64 * 1024);
    bool ok = opened == ARCHIVE_OK;
    archive_entry* entry = nullptr;
    if (ok) ok = archive_read_next_header(a, &entry) == ARCHIVE_OK;
    std::vector<char> buffer(64 * 1024);
    while (ok) {
        const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n < 0) ok = false;
        // Zero bytes marks the end of the data; a negative count is an error.
        if (n <= 0) break;
    }
    archive_read_free(a);
    return ok;
}

bool GzipFileIntact(const std::string& path) {
    platform::File file;
    if (!file.open(path, platform::File::Read, platform::File::OpenExisting)) return false;
    const auto size = file.size();
    if (!size) return false;
    platform::Mapping view;
    if (!view.map(file, 0, size_t(*size), false)) return false;
    return GzipMembersIntact(view.data(), view.size());
}

}  // namespace

bool GzipMembersIntact(const uint8_t* bytes, size_t size) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect and check a gzip header and trailer.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return false;
    std::vector<uint8_t> out(64 * 1024);
    size_t at = 0;
    bool ok = IsGzipStart(bytes, size);
    while (ok) {
        // zlib counts in 32 bits: the input goes in in pieces.
        const size_t piece = std::min<size_t>(size - at, 1u << 30);
        z.next_in = const_cast<uint8_t*>(bytes + at);
        z.avail_in = uInt(piece);
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        const int r = inflate(&z, Z_NO_FLUSH);
        // Advances by what zlib consumed; input it left is offered again on the next pass.
        at += piece - z.avail_in;
        if (r == Z_STREAM_END) {
            // The member's CRC-32 and length matched; another may follow.
            if (!IsGzipStart(bytes + at, size - at)) break;
            ok = inflateReset(&z) == Z_OK;
        } else if (r != Z_OK || (at == size && z.avail_out != 0)) {
            ok = false;  // damaged data, or the stream ends before its trailer
        }
    }
    inflateEnd(&z);
    return ok;
}

bool CompressedStreamIntact(archive* opened, const ArchiveSource& source) {
    const int count = archive_filter_count(opened);
    int outermost = ARCHIVE_FILTER_NONE;
    bool other = false;
    for (int i = 0; i < count; ++i) {
        const int code = archive_filter_code(opened, i);
        if (code == ARCHIVE_FILTER_NONE) continue;
        // Ends as the last code other than none in index order. A plain .tar.gz gets only the
        // trailer check; any other filter also forces the full read.
        outermost = code;
        if (code != ARCHIVE_FILTER_GZIP) other = true;
    }
    if (outermost == ARCHIVE_FILTER_GZIP) {
        const bool intact = source.data ? GzipMembersIntact(static_cast<const uint8_t*>(source.data), source.size)
                                        : GzipFileIntact(source.path);
        if (!intact) return false;
    }
    return !other || RawReadsToEnd(source);
}

}  // namespace qor::outside
