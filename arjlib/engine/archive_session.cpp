#include "engine/archive_session.h"

#include "frame/errors.h"
#include "frame/fatal.h"
#include "services/file_layer.h"

namespace kelt {

ArchiveSession::~ArchiveSession() {
    if (reader_) reader_->AbandonIndex();
    indexWriter_.reset();
    CloseIndexInput();
    if (archiveFile_) FileClose(archiveFile_);
}

void ArchiveSession::CloseIndexInput() {
    indexStream_.reset();
    if (indexFile_) FileClose(indexFile_);
    indexFile_ = nullptr;
}

void ArchiveSession::OpenArchiveStream(const std::string& path, const ArchiveOpenOptions& options,
                                       const char* operation) {
    Close();
    path_ = path;
    FileContext* f = FileOpen(path, "r");
    if (!IsValidFile(f)) Fatal(ERROR_ARC_FILE_OPEN, operation, path.c_str());
    archiveFile_ = f;
    archiveStream_ = std::make_unique<FileLayerStream>(f);
    reader_ = std::make_unique<FormatReader>(*archiveStream_, options.clampTime);

    const std::string indexName = IndexFileName(path);
    if (options.useIndex && !indexName.empty()) {
        FileContext* ix = FileOpen(indexName, "r");
        if (IsValidFile(ix)) {
            indexFile_ = ix;
            indexStream_ = std::make_unique<FileLayerStream>(ix);
            reader_->SetIndexInput(indexStream_.get());
        }
    }
    if (reader_->find_header() < 0) Fatal(ERROR_FILE_STYLE, operation);
    if (!reader_->HeadersFromIndex()) CloseIndexInput();
    if (options.writeIndex && !indexName.empty() && reader_->IndexWriteAllowed()) {
        indexWriter_ = std::make_unique<FileIndexWriter>(indexName);
        if (indexWriter_->IsOpen())
            reader_->StartIndex(indexWriter_.get());
        else
            indexWriter_.reset();
    }
    if (!reader_->read_header(true)) Fatal(ERROR_COMMENT_HEADER, operation);
}

void ArchiveSession::Close() {
    if (reader_) reader_->FinishIndex();
    indexWriter_.reset();
    CloseIndexInput();
    reader_.reset();
    archiveStream_.reset();
    if (archiveFile_) FileClose(archiveFile_);
    archiveFile_ = nullptr;
}

}  // namespace kelt
