#pragma once
// The files of an opened archive: the archive itself and, when a valid one
// is present, its header index, with the format reader over them. Opening
// stops after finding the main header, so a caller may start writing an
// index before the main header is read.
#include <memory>
#include <string>

#include "engine/file_stream.h"
#include "engine/format_reader.h"

namespace kelt {

struct FileContext;

class ArchiveFiles {
public:
    ArchiveFiles() = default;
    ~ArchiveFiles();
    ArchiveFiles(const ArchiveFiles&) = delete;
    ArchiveFiles& operator=(const ArchiveFiles&) = delete;

    // Opens the archive, and `indexName` unless empty or missing; finds the
    // main header and closes an index the reader does not take. Fatal
    // errors name `operation`: 0x8018 the archive cannot be opened (with its
    // name), 0x801B no main header; plus the reader's own.
    void Open(const std::string& path, const std::string& indexName, bool clampTime, const char* operation);
    // Reads the main header found by Open (0x8015 when it cannot be read).
    void ReadMainHeader(const char* operation);
    // Closes the reader, the index and the archive. Idempotent.
    void Close();

    bool IsOpen() const { return reader_ != nullptr; }
    FormatReader& reader() { return *reader_; }
    const FormatReader& reader() const { return *reader_; }
    FileLayerStream& archive() { return *archiveStream_; }
    const FileLayerStream* archiveStream() const { return archiveStream_.get(); }
    const FileLayerStream* indexStream() const { return indexStream_.get(); }
    // The stream the headers come from: the index when the reader took it.
    ArchiveStream& headers();
    FileContext* archiveFile() const { return archiveFile_; }
    FileContext* indexFile() const { return indexFile_; }

private:
    void CloseIndex();

    FileContext* archiveFile_ = nullptr;
    FileContext* indexFile_ = nullptr;
    std::unique_ptr<FileLayerStream> archiveStream_;
    std::unique_ptr<FileLayerStream> indexStream_;
    std::unique_ptr<FormatReader> reader_;
};

}  // namespace kelt
