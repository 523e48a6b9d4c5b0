/*
 * Forwards ArchiveStream calls to the file layer on a caller-owned context, mapping Begin, Current
 * and any other whence to origins 0, 1 and 2.
 */
#include "engine/file_stream.h"

#include "services/file_layer.h"

namespace kelt {

int64_t FileLayerStream::Read(void* buffer, size_t size) {
    size_t got = 0;
    // A failed read gives -1, while a short read returns the bytes actually got.
    if (!FileRead(file_, buffer, size, &got)) return -1;
    return int64_t(got);
}

bool FileLayerStream::Seek(int64_t offset, Whence whence) {
    return FileSeek(file_, offset, whence == Begin ? 0 : whence == Current ? 1 : 2) >= 0;
}

int64_t FileLayerStream::Tell() const { return FileTell(file_); }

int64_t FileLayerStream::Length() const { return FileLength(file_); }

}  // namespace kelt
