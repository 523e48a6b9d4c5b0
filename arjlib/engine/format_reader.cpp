/*
 * Locates ARJ headers by scanning for the id bytes followed by a matching CRC, reads each header
 * from either the archive or the header index, and copies what it reads into a new index when one
 * is being written. find_header runs first: it finds the archive's main header, compares the
 * index's first copy with it byte for byte, and points headers_ at the stream that will supply the
 * headers. read_header then checks the id, size and CRC, parses the main or local header, passes
 * over extended headers and records where the member's data starts. Each piece it reads goes
 * through IndexWrite in the index layout, and FinishIndex keeps the index only when the end marker
 * was reached.
 */
#include "engine/format_reader.h"

#include <cstdio>
#include <cstring>

#include "engine/crc32.h"
#include "engine/header_index.h"
#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {

namespace {

constexpr size_t kScanBlock = 4096;

void SeekOrFail(ArchiveStream& s, int64_t offset, ArchiveStream::Whence whence, const char* operation) {
    if (!s.Seek(offset, whence)) Fatal(ERROR_SET_POINT, operation);
}

}  // namespace

FormatReader::FormatReader(ArchiveStream& archive, bool clampTime)
    : archive_(archive), headers_(&archive), clampTime_(clampTime) {}

uint16_t FormatReader::fget_word(ArchiveStream& s) {
    uint8_t b[2];
    if (s.Read(b, 2) != 2) Fatal(ERROR_CANNOT_READ, "fget_word");
    return GetLE16(b);
}

uint32_t FormatReader::fget_longword(ArchiveStream& s) {
    uint8_t b[4];
    if (s.Read(b, 4) != 4) Fatal(ERROR_CANNOT_READ, "fget_longword");
    return GetLE32(b);
}

void FormatReader::fread_crc(ArchiveStream& s, uint8_t* buffer, size_t count) {
    if (count && s.Read(buffer, count) != int64_t(count)) Fatal(ERROR_CANNOT_READ, "fread_crc");
    crc_ = Crc32Update(crc_, buffer, count);
}

int64_t FormatReader::find_headersub(ArchiveStream& s, uint8_t* buffer, bool indexMode) {
    const uint16_t id = indexMode ? kIndexHeaderId : kHeaderId;
    const uint8_t first = static_cast<uint8_t>(id), second = static_cast<uint8_t>(id >> 8);
    int64_t pos = s.Tell();
    // A stream that reports no position is scanned from the start.
    if (pos < 0) pos = 0;
    int64_t limit = s.Length() - 2;
    if (limit > kHeaderSearchLimit) limit = kHeaderSearchLimit;
    uint8_t scan[kScanBlock];
    while (pos < limit) {
        SeekOrFail(s, pos, ArchiveStream::Begin, "find_headersub");
        size_t n = kScanBlock;
        // Each block reads up to and including `limit`, so a pair starting at limit - 1 still has
        // its second byte: from pos 0 with limit 100, n is 101 and covers bytes 0 to 100.
        if (int64_t(n) > limit - pos + 1) n = size_t(limit - pos + 1);
        if (s.Read(scan, n) != int64_t(n)) Fatal(ERROR_CANNOT_READ, "find_headersub");
        for (size_t k = 0; k + 1 < n; ++k) {
            if (scan[k] != first || scan[k + 1] != second) continue;
            int64_t candidate = pos + int64_t(k);
            if (candidate >= limit) break;
            SeekOrFail(s, candidate + 2, ArchiveStream::Begin, "find_headersub");
            uint16_t size = fget_word(s);
            // A larger size cannot belong to a header, so the scan goes on with the next byte of
            // the block already in memory.
            if (size <= kMaxBasicHeaderSize) {
                crc_ = kCrc32Preset;
                fread_crc(s, buffer, size);
                // The terminator is written at `size`, so the buffer must hold kMaxBasicHeaderSize
                // + 1 bytes.
                buffer[size] = 0;
                if (Crc32Final(crc_) == fget_longword(s)) {
                    // The stream is left on the id so that read_header reads this header again
                    // from its start.
                    SeekOrFail(s, candidate, ArchiveStream::Begin, "find_headersub");
                    lastFoundSize_ = size;
                    // A header that is not at offset 0 has bytes in front of it, which is what
                    // marks a prefix.
                    hasPrefix_ = candidate != 0;
                    return candidate;
                }
            }
        }
        // The last byte read may start a pair that continues in the next block.
        pos += n > 1 ? int64_t(n - 1) : 1;
    }
    return -1;
}

int64_t FormatReader::find_header() {
    uint8_t* mainBytes = header_;
    mainPos_ = find_headersub(archive_, mainBytes, false);
    if (mainPos_ < 0) return -1;
    const size_t mainSize = lastFoundSize_;
    // Both values are saved because the index search below overwrites hasPrefix_ and
    // lastFoundSize_.
    const bool archivePrefix = hasPrefix_;

    fromIndex_ = false;
    int64_t indexPos = -1;
    if (indexIn_) {
        uint8_t copy[kHeaderBufferSize];
        indexPos = find_headersub(*indexIn_, copy, true);
        if (indexPos < 0) {
            // An index holding no header copy at all forbids writing a new one; a copy that
            // differs from the main header only leaves the index unused.
            indexWriteAllowed_ = false;
        } else if (lastFoundSize_ != mainSize || std::memcmp(copy, mainBytes, mainSize) != 0) {
            indexPos = -1;
        }
        if (indexPos >= 0) fromIndex_ = true;
        else indexIn_ = nullptr;
    }

    if (fromIndex_) {
        headers_ = indexIn_;
        SeekOrFail(*headers_, indexPos, ArchiveStream::Begin, "find_header");
        return indexPos;
    }
    // The prefix flag is restored to the archive's value in case the index scan changed it.
    hasPrefix_ = archivePrefix;
    headers_ = &archive_;
    SeekOrFail(archive_, mainPos_, ArchiveStream::Begin, "find_header");
    return mainPos_;
}

void FormatReader::StartIndex(IndexWriter* writer) {
    // Does nothing without a writer, when headers come from the index, or when writing was
    // forbidden.
    if (!writer || fromIndex_ || !indexWriteAllowed_) return;
    indexOut_ = writer;
    writing_ = true;
    indexComplete_ = false;
    if (hasPrefix_) IndexWrite("ISFX", 4);
}

void FormatReader::IndexWrite(const void* data, size_t size) {
    if (!writing_ || !indexOut_) return;
    // One failed write abandons the whole index; later writes are ignored because writing_ is then
    // false.
    if (!indexOut_->Write(data, size)) AbandonIndex();
}

void FormatReader::AbandonIndex() {
    if (indexOut_ && writing_) indexOut_->Abandon();
    writing_ = false;
    indexOut_ = nullptr;
}

void FormatReader::FinishIndex() {
    if (!indexOut_ || !writing_) return;
    // A command that stopped before the end marker leaves an index that is deleted rather than
    // kept.
    if (!indexComplete_) {
        AbandonIndex();
        return;
    }
    uint8_t zero[2] = {0, 0};
    // read_header already wrote the end marker's id, so this adds its zero size.
    IndexWrite(zero, 2);
    // The write above may have abandoned the index and cleared writing_.
    if (writing_) indexOut_->Close();
    writing_ = false;
    indexOut_ = nullptr;
}

bool FormatReader::read_header(bool mainHeader) {
    ArchiveStream& s = *headers_;
    // Copies in the index carry kIndexHeaderId, not the archive's kHeaderId.
    const uint16_t wanted = fromIndex_ ? kIndexHeaderId : kHeaderId;
    uint16_t id = fget_word(s);
    if (id != wanted) {
        char text[32];
        std::snprintf(text, sizeof text, "read_header [ID:%04X]", unsigned(id));
        // A wrong id raises ERROR_FILE_STYLE at the main header and ERROR_INVALID_END_MARK at a
        // local one.
        Fatal(mainHeader ? ERROR_FILE_STYLE : ERROR_INVALID_END_MARK, text);
    }
    uint8_t frame[8];
    PutLE16(frame, kIndexHeaderId);
    IndexWrite(frame, 2);

    uint16_t size = fget_word(s);
    // A size of 0 is the end marker; marking the index complete lets FinishIndex keep it.
    if (size == 0) {
        indexComplete_ = true;
        return false;
    }
    if (size > kMaxBasicHeaderSize) Fatal(ERROR_HDR_INVALID_SIZE, "read_header");
    PutLE16(frame, size);
    IndexWrite(frame, 2);

    // The buffer is cleared so that fields past `size` parse as zeros.
    std::memset(header_, 0, sizeof header_);
    crc_ = kCrc32Preset;
    fread_crc(s, header_, size);
    uint32_t stored = fget_longword(s);
    if (Crc32Final(crc_) != stored) Fatal(ERROR_HEADER_CRC, "read_header");
    headerSize_ = size;
    IndexWrite(header_, size);
    PutLE32(frame, stored);
    IndexWrite(frame, 4);

    if (mainHeader)
        ParseMainHeader(header_, size, clampTime_, main_);
    else
        ParseLocalHeader(header_, size, clampTime_, member_);

    // Extended headers are passed over.
    for (uint16_t ext = fget_word(s); ext != 0; ext = fget_word(s))
        SeekOrFail(s, int64_t(ext) + 4, ArchiveStream::Current, "read_header");
    PutLE16(frame, 0);
    IndexWrite(frame, 2);

    if (!mainHeader) {
        if (fromIndex_) {
            // The index stores the data position as two 32-bit halves, low half first: lo 0x10 and
            // hi 1 give 0x100000010.
            uint32_t lo = fget_longword(s);
            uint32_t hi = fget_longword(s);
            member_.dataPosition = int64_t(uint64_t(lo) | uint64_t(hi) << 32);
        } else {
            // After the extended headers, the archive position is where the member's data starts.
            member_.dataPosition = archive_.Tell();
            PutLE64(frame, uint64_t(member_.dataPosition));
            IndexWrite(frame, 8);
        }
    }
    return true;
}

void FormatReader::skip() {
    // The volume flag is recorded even when headers come from the index.
    skippedContinues_ = (member_.flags & MEMBER_FLAG_VOLUME) != 0;
    // With headers from the index, the archive position does not follow the headers, so
    // SeekToMemberData positions it before decoding.
    if (fromIndex_) return;
    SeekOrFail(archive_, member_.dataPosition + int64_t(member_.compressedSize), ArchiveStream::Begin, "skip");
}

void FormatReader::SeekToMemberData() {
    SeekOrFail(archive_, member_.dataPosition, ArchiveStream::Begin, "skip");
}

}  // namespace kelt
