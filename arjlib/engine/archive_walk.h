#pragma once
// Reading an archive for an archive handle. Unlike a command, a handle's
// walk spans several calls of the library: its files may stay open between
// calls, or be closed and opened again, the walk resuming at the header
// where it stopped.
#include <cstdint>
#include <string>

#include "engine/archive_files.h"
#include "engine/format_reader.h"

namespace kelt {

class ArchiveWalk {
public:
    // Opens the archive and, with `useIndex`, its header index when that is
    // valid; finds and reads the main header. Fatal errors name `operation`:
    // 0x8018 the archive cannot be opened, 0x801B no main header, 0x8015 the
    // main header cannot be read; plus the reader's own.
    void Open(const std::string& path, bool useIndex, bool clampTime, const char* operation);
    // Opens again after Close() and puts the header stream back at
    // `position` (a value of Position()); headers come from the same kind of
    // stream as before, else the archive is taken as changed (0x8018).
    void Resume(const std::string& path, bool fromIndex, bool clampTime, int64_t position,
                const char* operation);
    // Puts the header stream at `position` (a value of Position()).
    void SeekHeaders(int64_t position, const char* operation);
    // Keeps the files open past the end of the running call.
    void KeepOpen();
    void Close() { files_.Close(); }

    bool IsOpen() const { return files_.IsOpen(); }
    FormatReader& reader() { return files_.reader(); }
    // Position of the header stream (the archive, or the index when headers
    // come from there).
    int64_t Position() const;
    bool FromIndex() const { return files_.IsOpen() && files_.reader().HeadersFromIndex(); }

private:
    ArchiveFiles files_;
};

}  // namespace kelt
