/*
 * Opens an archive file and, when a name is given, its header index, puts a file-layer stream over
 * each, and builds the format reader over the archive stream. The index stream goes to the reader
 * only if the index opens. After the main header is found, the index is closed unless the reader
 * reads headers from it. headers() returns whichever stream that is.
 */
#include "engine/archive_files.h"

#include "frame/errors.h"
#include "frame/fatal.h"
#include "services/file_layer.h"

namespace kelt {

ArchiveFiles::~ArchiveFiles() { Close(); }

void ArchiveFiles::CloseIndex() {
    // The stream is built over the file handle, so it is dropped before the handle is closed.
    indexStream_.reset();
    if (indexFile_) FileClose(indexFile_);
    indexFile_ = nullptr;
}

void ArchiveFiles::Close() {
    // The reader was built over *archiveStream_, so it goes first, before the stream it reads
    // from.
    reader_.reset();
    CloseIndex();
    archiveStream_.reset();
    if (archiveFile_) FileClose(archiveFile_);
    archiveFile_ = nullptr;
}

void ArchiveFiles::Open(const std::string& path, const std::string& indexName, bool clampTime,
                        const char* operation) {
    // Closing first lets the same object be reopened without leaking the previous files.
    Close();
    FileContext* f = FileOpen(path, "r");
    if (!IsValidFile(f)) Fatal(ERROR_ARC_FILE_OPEN, operation, path.c_str());
    archiveFile_ = f;
    archiveStream_ = std::make_unique<FileLayerStream>(f);
    reader_ = std::make_unique<FormatReader>(*archiveStream_, clampTime);
    if (!indexName.empty()) {
        FileContext* ix = FileOpen(indexName, "r");
        // A missing or unopenable index is not an error: the archive is then read on its own.
        if (IsValidFile(ix)) {
            indexFile_ = ix;
            indexStream_ = std::make_unique<FileLayerStream>(ix);
            reader_->SetIndexInput(indexStream_.get());
        }
    }
    // A negative result means no main header was found.
    if (reader_->find_header() < 0) Fatal(ERROR_FILE_STYLE, operation);
    // Only after find_header does the reader know whether it takes the index.
    if (!reader_->HeadersFromIndex()) CloseIndex();
}

void ArchiveFiles::ReadMainHeader(const char* operation) {
    if (!reader_->read_header(true)) Fatal(ERROR_COMMENT_HEADER, operation);
}

ArchiveStream& ArchiveFiles::headers() {
    if (reader_->HeadersFromIndex()) return *indexStream_;
    return *archiveStream_;
}

}  // namespace kelt
