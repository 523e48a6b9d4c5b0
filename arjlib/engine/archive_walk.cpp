/*
 * Drives a handle's walk over ArchiveFiles. Open finds and reads the main header, and Position
 * records where the header stream stands. After Close, Resume reopens the archive, checks that
 * headers still come from the same kind of stream, and seeks back to the recorded position.
 * KeepOpen marks both files to stay open past the current call.
 */
#include "engine/archive_walk.h"

#include "engine/header_index.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "services/file_layer.h"

namespace kelt {

void ArchiveWalk::Open(const std::string& path, bool useIndex, bool clampTime, const char* operation) {
    files_.Open(path, useIndex ? IndexFileName(path) : std::string(), clampTime, operation);
    files_.ReadMainHeader(operation);
}

void ArchiveWalk::Resume(const std::string& path, bool fromIndex, bool clampTime, int64_t position,
                         const char* operation) {
    Open(path, fromIndex, clampTime, operation);
    // A position taken on the index means nothing on the archive, and the reverse, so a change of
    // stream kind is treated as failing to open the archive.
    if (files_.reader().HeadersFromIndex() != fromIndex) Fatal(ERROR_ARC_FILE_OPEN, operation, path.c_str());
    SeekHeaders(position, operation);
}

void ArchiveWalk::SeekHeaders(int64_t position, const char* operation) {
    // Seeking on a closed walk is fatal, not ignored.
    if (!files_.IsOpen()) Fatal(ERROR_SET_POINT, operation);
    if (!files_.headers().Seek(position, ArchiveStream::Begin)) Fatal(ERROR_SET_POINT, operation);
}

void ArchiveWalk::KeepOpen() {
    if (files_.archiveFile()) FileKeepOpen(files_.archiveFile());
    if (files_.indexFile()) FileKeepOpen(files_.indexFile());
}

int64_t ArchiveWalk::Position() const {
    if (!files_.IsOpen()) return -1;
    // The position belongs to the index stream when headers come from it. Resume relies on this to
    // seek the same stream.
    if (files_.reader().HeadersFromIndex() && files_.indexStream()) return files_.indexStream()->Tell();
    // Returns -1 when nothing is open.
    return files_.archiveStream() ? files_.archiveStream()->Tell() : -1;
}

}  // namespace kelt
