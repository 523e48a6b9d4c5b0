#pragma once
// The plain file stream under the buffered one: a handle whose Read, Write
// and Seek go straight to the file. Modes use the Windows stream values.
#include <cstdint>
#include <string>

#include "qor/platform/exception.h"
#include "qor/platform/fs.h"

namespace qor::bwt {

constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmCreate = 0xFFFF;

// A write that did not take all its bytes (a full disk, a file-size limit).
class EWriteError : public platform::Exception {
public:
    explicit EWriteError(const std::string& fileName);
};

class TFileStream {
public:
    // Opens (or with fmCreate creates or truncates) the file; raises
    // EFOpenError / EFCreateError when that fails.
    TFileStream(const std::string& fileName, uint16_t mode);
    virtual ~TFileStream() = default;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int32_t Read(void* buffer, int32_t count);
    // Bytes written; fewer than `count` (0 on an error) when the write failed.
    int32_t Write(const void* buffer, int32_t count);
    // Writes all `count` bytes or raises EWriteError.
    void WriteBuffer(const void* buffer, int32_t count);
    // Origin 0 from the start, 1 from the current position, 2 from the end;
    // the new position or -1.
    int64_t Seek(int64_t offset, uint16_t origin);
    int64_t Position() const { return file_.position(); }
    int64_t Size() const;
    platform::File& Handle() { return file_; }
    const std::string& FileName() const { return fileName_; }

private:
    platform::File file_;
    std::string fileName_;
};

}  // namespace qor::bwt
