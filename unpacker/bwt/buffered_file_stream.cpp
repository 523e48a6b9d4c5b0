/*
 * Keeps one buffer over the file for reading or writing. Reads refill it from the file position
 * saved in FBufStart, and writes fill it and mark it dirty until Flush writes it out. FNeedRefill
 * sends the next read to the file, so Flush, seeks that leave the buffer and both smart-seek
 * switches drop whatever was read. SmartSeek moves inside the read buffer when the target lies
 * there; otherwise it seeks the file and drops the buffer.
 */
#include "bwt/buffered_file_stream.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "bwt/error_box.h"

namespace qor::bwt {

TBufferedFileStream::TBufferedFileStream(const std::string& fileName, uint16_t mode, int32_t bufSize)
    : TFileStream(fileName, mode),
      FBufSize(bufSize),
      FFileName(fileName),
      FWriteMode((mode & 3) != 0) {
    // A size of zero or less still allocates one byte, while FBufSize keeps the value given.
    FBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(bufSize > 0 ? bufSize : 1));
    Flush();
}

TBufferedFileStream::~TBufferedFileStream() {
    // Errors from writing the last buffer are swallowed, so the destructor does not throw.
    try {
        Flush();
    } catch (...) {
    }
}

void TBufferedFileStream::Flush() {
    if (FDirty) {
        FDirty = false;
        WriteBuffer(FBuffer.get(), FBufPos);
        // After the write, the file position is where the next buffer starts.
        FBufStart = static_cast<int32_t>(Position());
    }
    FBufPos = 0;
    FBufEnd = 0;
    FNeedRefill = true;
}

int32_t TBufferedFileStream::BufferedPosition() const {
    // An empty buffer means nothing went through it since the last Flush, so the file's own
    // position is the current one.
    if (FBufPos == 0 && FBufEnd == 0) return static_cast<int32_t>(Position());
    return FBufStart + FBufPos;
}

void TBufferedFileStream::RequireSmartSeek() const {
    // The byte interface is valid only while smart seeking is on.
    assert(FSmartSeek && "smart_buf_filestream_unit");
}

bool TBufferedFileStream::Refill(uint8_t& b) {
    RequireSmartSeek();
    // A buffer filled short of FBufSize means the last read reached the end of the file, so no
    // further read is tried and b is 0.
    if (FBufEnd != FBufSize && !FNeedRefill) {
        b = 0;
        return false;
    }
    FNeedRefill = false;
    FBufStart = static_cast<int32_t>(Position());
    FBufEnd = Read(FBuffer.get(), FBufSize);
    FBufPos = 0;
    // Goes back through ReadByte: if any bytes were read it returns the first; if FBufEnd is 0 it
    // lands in the branch above and reports the end.
    return ReadByte(b);
}

void TBufferedFileStream::WriteByte(uint8_t b) {
    RequireSmartSeek();
    // A full buffer is written out first, and Flush sets FBufPos back to 0.
    if (FBufPos >= FBufSize) Flush();
    FBuffer[FBufPos++] = b;
    FDirty = true;
}

int32_t TBufferedFileStream::ReadBytes(void* buffer, int32_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    // The results of ReadByte are ignored, so past the end the remaining bytes are 0 and count is
    // still returned.
    for (int32_t i = 0; i < count; ++i) ReadByte(out[i]);
    return count;
}

int32_t TBufferedFileStream::ReadThrough(void* buffer, int32_t count) {
    RequireSmartSeek();
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (done < count) {
        if (!FNeedRefill && FBufPos < FBufEnd) {
            const int32_t take = std::min(count - done, FBufEnd - FBufPos);
            std::memcpy(out + done, FBuffer.get() + FBufPos, static_cast<size_t>(take));
            FBufPos += take;
            done += take;
            continue;
        }
        if (!FNeedRefill && FBufEnd != FBufSize) break;  // the last refill reached the end
        FNeedRefill = false;
        FBufStart = static_cast<int32_t>(Position());
        // A negative read result counts as 0, which ends the loop.
        FBufEnd = std::max(Read(FBuffer.get(), FBufSize), 0);
        FBufPos = 0;
        if (FBufEnd == 0) break;
    }
    return done;
}

int32_t TBufferedFileStream::WriteBytes(const void* buffer, int32_t count) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    for (int32_t i = 0; i < count; ++i) WriteByte(in[i]);
    return count;
}

int32_t TBufferedFileStream::SmartSeek(int32_t offset, uint16_t origin) {
    int64_t result = 0;
    // In write mode the buffer is written out before the move, so its bytes land where they were
    // written.
    if (FWriteMode) {
        Flush();
        result = Seek(offset, origin);
        FBufStart = static_cast<int32_t>(Position());
    } else if (FSmartSeek) {
        int64_t target = offset;
        if (origin == 1) {
            // A relative seek starts from the buffered position, not from the file position, which
            // is ahead by the bytes read but not yet taken.
            target = static_cast<int64_t>(BufferedPosition()) + offset;
        } else if (origin == 2) {
            // The reader never seeks from the end with smart seeking on; such
            // a seek always goes to the file.
            target = -1;
        } else if (origin != 0) {
            ShowError("abs_offset not initialized");
        }
        const int64_t r = target - FBufStart;
        // The seek stays in the buffer only for targets after its first byte and before its last.
        // With FBufStart 1000 and FBufEnd 500, targets 1001 to 1498 just move FBufPos, while 1000
        // or 1499 go to the file.
        if (origin != 2 && r > 0 && r < static_cast<int64_t>(FBufEnd) - 1) {
            FBufPos = static_cast<int32_t>(r);
            result = BufferedPosition();
        } else {
            // Origins above 2 seek from the start. The Flush after the seek drops the read buffer,
            // so the next read refills at the new position.
            result = Seek(offset, origin > 2 ? 0 : origin);
            Flush();
        }
    } else {
        result = Seek(offset, origin);
    }
    // A failed file seek returns -1 and becomes ESeekError.
    if (result < 0) throw ESeekError();
    return static_cast<int32_t>(result);
}

void TBufferedFileStream::EnableSmartSeek() {
    FSmartSeek = true;
    Flush();
}

void TBufferedFileStream::DisableSmartSeek() {
    // Dropping the buffer both here and when smart seeking is turned back on keeps buffered state
    // from mixing with direct Read and Seek calls made in between.
    FSmartSeek = false;
    Flush();
}

}  // namespace qor::bwt
