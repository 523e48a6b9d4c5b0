/*
 * Opens an archive for a command through ArchiveFiles. When asked, and when the reader allows it,
 * a new index writer is attached after the main header is found but before it is read. Close
 * finishes that index; the destructor abandons it instead.
 */
#include "engine/archive_session.h"

namespace kelt {

ArchiveSession::~ArchiveSession() {
    // A session destroyed without Close abandons a partly written index rather than finishing it.
    if (files_.IsOpen()) files_.reader().AbandonIndex();
    indexWriter_.reset();
    files_.Close();
}

void ArchiveSession::OpenArchiveStream(const std::string& path, const ArchiveOpenOptions& options,
                                       const char* operation) {
    Close();
    path_ = path;
    const std::string indexName = IndexFileName(path);
    files_.Open(path, options.useIndex ? indexName : std::string(), options.clampTime, operation);
    FormatReader& reader = files_.reader();
    // An empty index name means no index can be written for this path.
    if (options.writeIndex && !indexName.empty() && reader.IndexWriteAllowed()) {
        indexWriter_ = std::make_unique<FileIndexWriter>(indexName);
        // A writer that fails to open is dropped, and reading goes on without an index.
        if (indexWriter_->IsOpen())
            reader.StartIndex(indexWriter_.get());
        else
            indexWriter_.reset();
    }
    files_.ReadMainHeader(operation);
}

void ArchiveSession::Close() {
    // The reader holds the writer's pointer, so the index is finished before the writer is
    // destroyed.
    if (files_.IsOpen()) files_.reader().FinishIndex();
    indexWriter_.reset();
    files_.Close();
}

}  // namespace kelt
