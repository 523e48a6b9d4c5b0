#pragma once
// Files, folders, attributes and times. Paths may use '\' or '/': every
// '\' becomes '/' at the system call (NativePath). Sizes are 64-bit.
// Failures never throw: they return false / an invalid value and leave the
// error number for GetLastError() (Windows numbering: 2 file not found,
// 3 path not found, 5 access denied, 80 file exists, 87 invalid parameter,
// 112 disk full; also 4 too many open files, 6 invalid handle, 8 no memory,
// 17 other device, 131 negative seek, 145 folder not empty, 183 already
// exists (CreateDirectory, MoveFile), 206 name too long; anything else is
// errno + 0x20000000).
// A regular file without any write bit is read-only in the Windows sense:
// opening it for writing and deleting it fail with 5, whoever asks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qor/platform/dostime.h"

namespace qor::platform {

uint32_t GetLastError();
void SetLastError(uint32_t code);
// Maps an errno value to the numbering above.
uint32_t ErrnoToError(int err);

std::string NativePath(std::string_view path);  // '\' -> '/'

// Attribute bits as the Windows file attribute word.
constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Read-only from the mode's write bits, directory from the file type, the
// rest from the extended attribute user.DOSATTRIB when present.
uint32_t GetFileAttributes(std::string_view path);
// Read-only clears / restores the write bits; the whole word is stored in
// user.DOSATTRIB where the file system allows (silently skipped otherwise).
bool SetFileAttributes(std::string_view path, uint32_t attributes);

bool FileExists(std::string_view path);       // a file, not a folder
bool DirectoryExists(std::string_view path);
bool DeleteFile(std::string_view path);
bool RemoveDirectory(std::string_view path);
bool CreateDirectory(std::string_view path);   // one level
// Creates `path` and every missing folder above it; true when it is a
// folder afterwards (whether or not it was made now).
bool ForceDirectories(std::string_view path);
bool MoveFile(std::string_view from, std::string_view to);
std::optional<std::string> GetCurrentDirectory();
bool SetCurrentDirectory(std::string_view path);
// Free bytes for an unprivileged user on the volume holding `path`.
std::optional<uint64_t> GetDiskFreeSpace(std::string_view path);
// Size in bytes of the volume holding `path`.
std::optional<uint64_t> GetDiskTotalSpace(std::string_view path);
// Absolute form of `path` ('/' separators, "." and ".." resolved lexically).
std::string GetFullPathName(std::string_view path);

struct FileTimes {
    FileTime creation = 0;  // reported as the modification time on Linux
    FileTime access = 0;
    FileTime write = 0;
};
std::optional<FileTimes> GetFileTimes(std::string_view path);
// A zero field is left unchanged; the creation time is ignored.
bool SetFileTimes(std::string_view path, const FileTimes& times);

// One directory entry, as WIN32_FIND_DATA.
struct FindData {
    std::string name;
    uint32_t attributes = 0;
    uint64_t size = 0;
    FileTimes times;
};
// Lists a folder. Matching against patterns is the caller's business.
// std::nullopt when the folder cannot be read.
std::optional<std::vector<FindData>> ListDirectory(std::string_view folder);
std::optional<FindData> StatFile(std::string_view path);
// As StatFile, but a missing entry is not looked into further: the error is
// 2 whether the entry or a folder above it is missing (one call less).
std::optional<FindData> StatFileQuick(std::string_view path);

// A handle-based file. Share modes of Windows are advisory and not
// modelled. Move-only; closes on destruction.
class File {
public:
    enum Access : unsigned { Read = 1, Write = 2, ReadWrite = 3 };
    enum Disposition { OpenExisting, CreateAlways, CreateNew, OpenAlways, TruncateExisting };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool open(std::string_view path, unsigned access, Disposition disposition);
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // Bytes read / written, or -1 on error (GetLastError tells why).
    int64_t read(void* buffer, size_t size);
    int64_t write(const void* buffer, size_t size);
    int64_t readAt(uint64_t offset, void* buffer, size_t size);
    int64_t writeAt(uint64_t offset, const void* buffer, size_t size);
    enum Whence { Begin, Current, End };
    // New position, or -1 (a position before the start is refused).
    int64_t seek(int64_t offset, Whence whence);
    int64_t position() const;
    std::optional<uint64_t> size() const;
    bool truncate(uint64_t size);       // sets the end of file
    // Nothing is buffered here: flush only checks the handle; sync waits
    // until the data are on the disk.
    bool flush();
    bool sync();
    bool setTimes(const FileTimes& times);
    std::optional<FileTimes> times() const;
    // As SetFileAttributes on the open file, except that the archive bit is
    // not stored when it is the only bit the word needs (every new file
    // bears it on Windows): a file this handle created then gets no
    // extended attribute, and nothing is asked of the system unless
    // read-only is set. A file found in place loses a word it had.
    bool setAttributes(uint32_t attributes);
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool created_ = false;  // open made the file, rather than finding it there
};

// A read-only or read-write view of part of a file. A file of 0 bytes maps
// to an empty view (data() may be null, size() 0) that is still valid.
class Mapping {
public:
    Mapping() = default;
    ~Mapping();
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    // Maps [offset, offset + length) of an open file; offset need not be
    // page-aligned. writable needs a file opened for writing, and the file
    // must already be at least offset + length long.
    bool map(const File& file, uint64_t offset, size_t length, bool writable);
    void unmap();
    bool valid() const { return valid_; }
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool sync();

private:
    void* base_ = nullptr;
    size_t baseLength_ = 0;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool valid_ = false;
};

}  // namespace qor::platform
