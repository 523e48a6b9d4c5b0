/*
 * Owns an archive file, an optional index file, a stream over each and a FormatReader built over
 * those streams, and opens, reopens and positions the header walk. Open closes any earlier state,
 * opens the archive, attaches the index stream when the index file opens, finds the headers and
 * reads the main header. Resume reopens and then seeks to a saved header position, the kind
 * Position reports from whichever stream the reader takes headers from.
 */
#include "engine/enumerate.h"

#include "engine/header_index.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "services/file_layer.h"

namespace kelt {

ArchiveWalk::~ArchiveWalk() { Close(); }

void ArchiveWalk::CloseIndex() {
    indexStream_.reset();
    if (indexFile_) FileClose(indexFile_);
    indexFile_ = nullptr;
}

void ArchiveWalk::Close() {
    // The reader is released first because it refers to the streams released after it.
    reader_.reset();
    CloseIndex();
    archiveStream_.reset();
    if (archiveFile_) FileClose(archiveFile_);
    archiveFile_ = nullptr;
}

void ArchiveWalk::Open(const std::string& path, bool useIndex, bool clampTime, const char* operation) {
    Close();
    FileContext* f = FileOpen(path, "r");
    if (!IsValidFile(f)) Fatal(ERROR_ARC_FILE_OPEN, operation, path.c_str());
    archiveFile_ = f;
    archiveStream_ = std::make_unique<FileLayerStream>(f);
    reader_ = std::make_unique<FormatReader>(*archiveStream_, clampTime);

    const std::string indexName = useIndex ? IndexFileName(path) : std::string();
    if (!indexName.empty()) {
        FileContext* ix = FileOpen(indexName, "r");
        if (IsValidFile(ix)) {
            indexFile_ = ix;
            indexStream_ = std::make_unique<FileLayerStream>(ix);
            reader_->SetIndexInput(indexStream_.get());
        }
    }
    if (reader_->find_header() < 0) Fatal(ERROR_FILE_STYLE, operation);
    // An index file the reader does not take headers from is closed at once rather than kept open.
    if (!reader_->HeadersFromIndex()) CloseIndex();
    if (!reader_->read_header(true)) Fatal(ERROR_COMMENT_HEADER, operation);
}

void ArchiveWalk::Resume(const std::string& path, bool fromIndex, bool clampTime, int64_t position,
                         const char* operation) {
    Open(path, fromIndex, clampTime, operation);
    // A saved position only means something in the stream it came from, so a reopen that switches
    // between index and archive is refused.
    if (reader_->HeadersFromIndex() != fromIndex) Fatal(ERROR_ARC_FILE_OPEN, operation, path.c_str());
    SeekHeaders(position, operation);
}

void ArchiveWalk::SeekHeaders(int64_t position, const char* operation) {
    if (!reader_) Fatal(ERROR_SET_POINT, operation);
    ArchiveStream& headers =
        reader_->HeadersFromIndex() ? static_cast<ArchiveStream&>(*indexStream_) : *archiveStream_;
    if (!headers.Seek(position, ArchiveStream::Begin)) Fatal(ERROR_SET_POINT, operation);
}

void ArchiveWalk::KeepOpen() {
    if (archiveFile_) FileKeepOpen(archiveFile_);
    if (indexFile_) FileKeepOpen(indexFile_);
}

int64_t ArchiveWalk::Position() const {
    if (!reader_) return -1;
    if (reader_->HeadersFromIndex() && indexStream_) return indexStream_->Tell();
    return archiveStream_ ? archiveStream_->Tell() : -1;
}

}  // namespace kelt
