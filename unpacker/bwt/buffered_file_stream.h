#pragma once
// A file stream with a private buffer, a one-byte read and write, and a
// seek that stays inside the buffer where it can. The inherited Read,
// Write and Seek bypass the buffer; callers bracket them with
// DisableSmartSeek and EnableSmartSeek.
#include <cstdint>
#include <memory>
#include <string>

#include "bwt/file_stream.h"
#include "qor/platform/exception.h"

namespace qor::bwt {

class ESeekError : public platform::Exception {
public:
    ESeekError() : platform::Exception("SmartSeek General error") {}
};

class TBufferedFileStream : public TFileStream {
public:
    TBufferedFileStream(const std::string& fileName, uint16_t mode, int32_t bufSize);
    ~TBufferedFileStream() override;

    // Writes out what the buffer holds (EWriteError when the file does not
    // take it all) and empties the buffer.
    void Flush();
    int32_t BufferedPosition() const;
    int32_t SmartSeek(int32_t offset, uint16_t origin);
    void EnableSmartSeek();
    void DisableSmartSeek();
    // False with B = 0 at the end of the file.
    virtual bool ReadByte(uint8_t& b) { return ReadByteBuffered(b); }
    virtual void WriteByte(uint8_t b);
    int32_t ReadBytes(void* buffer, int32_t count);
    // Reads `count` bytes through the buffer, refilled as often as needed:
    // the bytes read, fewer at the end of the file.
    int32_t ReadThrough(void* buffer, int32_t count);
    int32_t WriteBytes(const void* buffer, int32_t count);

protected:
    // The buffered read itself, without the virtual call.
    bool ReadByteBuffered(uint8_t& b) {
        if (FBufPos < FBufEnd && !FNeedRefill) {
            b = FBuffer[FBufPos++];
            return true;
        }
        return Refill(b);
    }

    std::unique_ptr<uint8_t[]> FBuffer;
    int32_t FBufSize = 0;
    int32_t FBufEnd = 0;
    int32_t FBufPos = 0;
    int32_t FBufStart = 0;
    bool FDirty = false;
    bool FSmartSeek = true;
    std::string FFileName;
    bool FWriteMode = false;
    bool FNeedRefill = true;

private:
    bool Refill(uint8_t& b);
    void RequireSmartSeek() const;
};

}  // namespace qor::bwt
