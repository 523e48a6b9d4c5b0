#pragma once
// The ARJ format reader: finds the main header (also behind a prefix such as
// a self-extracting program), reads and checks every header, keeps the
// current-member state, skips member data and, when asked, reads headers from
// or writes them to the header index file.
//
// Typical use (ArchiveSession in archive_session.h does the opening):
//
//   FormatReader reader(archiveStream, options.ClampTime);
//   if (reader.find_header() < 0) Fatal(ERROR_FILE_STYLE, operation);
//   if (want an index && reader.IndexWriteAllowed()) reader.StartIndex(&writer);
//   if (!reader.read_header(true)) Fatal(ERROR_COMMENT_HEADER, operation);
//   while (reader.read_header(false)) {
//       const CurrentMember& m = reader.member();
//       ... either decode: reader.SeekToMemberData(); DecodeMember(reader.archive(), ...)
//       ... or pass over:  reader.skip();
//   }
//   reader.FinishIndex();
//
// Every failure is a fatal error (frame/fatal.h):
//   0x801A "fget_word" / "fget_longword" / "fread_crc" / "find_headersub"  short read
//   0x8038 "find_headersub" / "read_header" / "skip"                        seek failure
//   0x801B (main header) or 0x8043 (local header) "read_header [ID:XXXX]"  wrong id
//   0x8046 "read_header"  basic header size above 2217
//   0x8016 "read_header"  header CRC mismatch
#include <cstdint>
#include <memory>

#include "engine/archive_stream.h"
#include "engine/arj_header.h"

namespace kelt {

class IndexWriter;

class FormatReader {
public:
    FormatReader(ArchiveStream& archive, bool clampTime);
    FormatReader(const FormatReader&) = delete;
    FormatReader& operator=(const FormatReader&) = delete;

    // Index file to read headers from (opened for reading); optional, set
    // before find_header.
    void SetIndexInput(ArchiveStream* index) { indexIn_ = index; }

    // Searches `stream` from its position for the first header whose CRC
    // matches, below min(length - 2, 50000). The basic header lands in
    // `buffer` (kHeaderBufferSize bytes). Returns its position (the stream is
    // left there) or -1. `indexMode` looks for header copies (kIndexHeaderId).
    int64_t find_headersub(ArchiveStream& stream, uint8_t* buffer, bool indexMode);

    // Finds the main header in the archive, validates the index against it
    // and positions the header stream at the first header: the index's first
    // copy when the index is valid, else the archive's main header. -1 when
    // the archive has no main header. Afterwards the index input is no
    // longer used unless HeadersFromIndex().
    int64_t find_header();

    // After find_header: whether a new index may be written (not when the
    // headers come from a valid index, nor when an index file exists that
    // holds no header copy at all).
    bool IndexWriteAllowed() const { return !fromIndex_ && indexWriteAllowed_; }
    // Starts writing header copies to `writer` (kept by the caller); "ISFX"
    // first when the archive has a prefix. Call before reading the main header.
    void StartIndex(IndexWriter* writer);

    // Reads the next header from the header stream (the main header when
    // `mainHeader`). Returns false at the end marker.
    bool read_header(bool mainHeader);

    // Positions the archive after the current member's data (nothing to do
    // when headers come from the index).
    void skip();
    // Positions the archive at the current member's data (headers from the
    // index, or after a partly decoded member).
    void SeekToMemberData();

    // Stops index writing: the index is closed and deleted. Safe to call
    // at any time.
    void AbandonIndex();
    // At the end of a command: completes a written index (only when every
    // header up to the end marker went into it; otherwise it is deleted).
    void FinishIndex();

    const CurrentMember& member() const { return member_; }
    CurrentMember& member() { return member_; }
    const MainHeader& mainHeader() const { return main_; }
    ArchiveStream& archive() { return archive_; }
    // Whether the archive's main header is behind a prefix.
    bool HasPrefix() const { return hasPrefix_; }
    bool HeadersFromIndex() const { return fromIndex_; }
    bool IndexWriting() const { return indexOut_ != nullptr && writing_; }
    // Flag 0x04 of the member last passed over by skip().
    bool SkippedContinues() const { return skippedContinues_; }
    // Position of the main header in the archive.
    int64_t MainHeaderPosition() const { return mainPos_; }
    // The basic header bytes of the last header read (size, then bytes).
    size_t HeaderSize() const { return headerSize_; }
    const uint8_t* HeaderBytes() const { return header_; }

    // Little-endian reads with the fatal short-read errors.
    static uint16_t fget_word(ArchiveStream& s);
    static uint32_t fget_longword(ArchiveStream& s);
    // Reads exactly `count` bytes and advances the header CRC register.
    void fread_crc(ArchiveStream& s, uint8_t* buffer, size_t count);

private:
    void IndexWrite(const void* data, size_t size);

    ArchiveStream& archive_;
    ArchiveStream* headers_;  // archive or index
    ArchiveStream* indexIn_ = nullptr;
    IndexWriter* indexOut_ = nullptr;
    bool clampTime_;
    bool writing_ = false;
    bool indexWriteAllowed_ = true;
    bool indexComplete_ = false;
    bool fromIndex_ = false;
    bool hasPrefix_ = false;
    bool skippedContinues_ = false;
    int64_t mainPos_ = -1;
    size_t lastFoundSize_ = 0;
    uint32_t crc_ = 0;
    size_t headerSize_ = 0;
    uint8_t header_[kHeaderBufferSize + arjhdr::ExtendedPart] = {};
    CurrentMember member_;
    MainHeader main_;
};

}  // namespace kelt
