#pragma once
// Opening an archive for a command (OpenArchiveStream): the archive file,
// its header index when there is a valid one, a new index when asked, the
// main header. Then the caller walks the members through reader().
//
//   ArchiveSession session;
//   session.OpenArchiveStream(path, {options.ClampTime, true, options.WriteIndex}, "extract");
//   FormatReader& r = session.reader();
//   while (r.read_header(false)) { ... decode from session.archive() or r.skip() ... }
//   session.Close();   // completes a written index
//
// Fatal errors: 0x8018 "Can't open a ARJ archive." (the operation given, with
// the archive name) when the file cannot be opened; 0x801B with the
// operation when there is no main header below offset 50000; 0x8015 with the
// operation when the main header found cannot be read; plus the reader's.
#include <memory>
#include <string>

#include "engine/archive_files.h"
#include "engine/format_reader.h"
#include "engine/header_index.h"

namespace kelt {

struct FileContext;

struct ArchiveOpenOptions {
    bool clampTime = true;   // ClampTime
    bool useIndex = true;    // read headers from a valid index file
    bool writeIndex = false; // WriteIndex (or the CauseIndexUse setting)
};

class ArchiveSession {
public:
    ArchiveSession() = default;
    ~ArchiveSession();
    ArchiveSession(const ArchiveSession&) = delete;
    ArchiveSession& operator=(const ArchiveSession&) = delete;

    void OpenArchiveStream(const std::string& path, const ArchiveOpenOptions& options, const char* operation);
    // Completes a written index and closes the files. Idempotent.
    void Close();

    bool IsOpen() const { return files_.IsOpen(); }
    FormatReader& reader() { return files_.reader(); }
    ArchiveStream& archive() { return files_.archive(); }
    FileContext* archiveFile() const { return files_.archiveFile(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    ArchiveFiles files_;
    std::unique_ptr<FileIndexWriter> indexWriter_;
};

}  // namespace kelt
