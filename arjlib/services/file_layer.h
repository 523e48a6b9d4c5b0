#pragma once
// The library's file layer: every archive, output, index and log file is
// opened, read, written and closed through here. Files are opened from a
// short mode string, read and written through a 256 KiB window (moved in
// 64 KiB system calls; a large read or write goes straight between the
// file and the caller's buffer), or, when only read, through a
// memory-mapped window whose bytes may also be lent without a copy (small
// reads; a large read goes straight to the caller there too), and keep their logical size and position as 64-bit
// values. Every context still open when a call leaves is closed then. A
// failing system call stores its error number in LastSystemError and makes
// the operation fail; the caller decides which error code to raise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <optional>

#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"

namespace kelt {

struct FileContext;

// "No file": the value a failed open returns (all bits set).
inline FileContext* InvalidFile() { return reinterpret_cast<FileContext*>(~uintptr_t{0}); }
inline bool IsValidFile(const FileContext* f) { return f != nullptr && f != InvalidFile(); }

// CreateFile-style arguments of FileOpenSub.
constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
constexpr uint32_t FILE_SHARE_READ = 0x1;
constexpr uint32_t FILE_SHARE_WRITE = 0x2;
constexpr uint32_t CREATE_NEW = 1;
constexpr uint32_t CREATE_ALWAYS = 2;
constexpr uint32_t OPEN_EXISTING = 3;
constexpr uint32_t OPEN_ALWAYS = 4;
constexpr uint32_t FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL_FLAG = 0x80;

constexpr size_t kFileBufferWindow = 0x40000;   // 256 KiB
constexpr size_t kFileSystemCallMax = 0x10000;  // 64 KiB per read or write
constexpr size_t kFileMappedWindow = 0x200000;  // 2 MiB of a file read through a mapping
// A write of at least kFileDirectWrite bytes goes to the file directly, in
// calls of at most kFileDirectWriteMax, after what waits in the window.
constexpr size_t kFileDirectWrite = kFileSystemCallMax;
constexpr size_t kFileDirectWriteMax = 0x100000;  // 1 MiB
// A read of at least kFileDirectRead bytes goes from the file straight into
// the caller's buffer (in calls of at most kFileDirectWriteMax).
constexpr size_t kFileDirectRead = kFileSystemCallMax;

// System error numbers of argument errors.
constexpr uint32_t SYSERR_NEGATIVE_SEEK = 131;

// What a mode string asks for.
struct FileOpenMode {
    uint32_t access = GENERIC_READ;
    uint32_t share = FILE_SHARE_READ;
    uint32_t disposition = OPEN_EXISTING;
    uint32_t flags = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL_FLAG;
};
// Letters, case-insensitive: r read (shared), w write (create; after a
// letter that dropped the sequential flag: open always), o open always,
// + read and write, c create, e open existing, s no sequential scan;
// others ('a', 'b', ...) do nothing.
FileOpenMode ParseFileMode(std::string_view mode);

// Opens `path` as `mode` says. InvalidFile() on failure (87 for an empty
// path or mode).
FileContext* FileOpen(std::string_view path, std::string_view mode);
FileContext* FileOpenSub(std::string_view path, uint32_t access, uint32_t share, uint32_t disposition,
                         uint32_t flags);

// Reads up to `size` bytes; `got` receives what was read. A short read at
// the end of the file still succeeds.
bool FileRead(FileContext* file, void* destination, size_t size, size_t* got = nullptr);
// Lends up to `max` bytes at the position from the window (the mapped view
// or the buffer) without copying them, and moves past them; `*data` points
// at them until the next operation on the file. Returns the count (fewer
// where the window ends, 0 at the end of the file), or -1 on error.
int64_t FileReadInPlace(FileContext* file, size_t max, const uint8_t** data);
// Whole items only.
size_t FileReadItems(void* destination, size_t itemSize, size_t count, FileContext* file);
// The next byte (0..255), or -1 at the end of the file or on error.
int FileReadByte(FileContext* file);

bool FileWrite(FileContext* file, const void* source, size_t size, size_t* written = nullptr);
size_t FileWriteItems(const void* source, size_t itemSize, size_t count, FileContext* file);

// origin: 0 start, 1 current, 2 end (the logical size). Returns the new
// position or -1 (all bits set): before the start sets 131, beyond the
// logical size 87.
int64_t FileSeek(FileContext* file, int64_t offset, int origin);
int64_t FileTell(FileContext* file);
// The logical size, -1 for a bad context.
int64_t FileLength(FileContext* file);
const std::string& FileName(const FileContext* file);
// Whether the file is read through a memory mapping (written files never are).
bool FileIsMapped(const FileContext* file);

bool FileFlush(FileContext* file);
// A zero time leaves that time unchanged.
bool FileSetTimes(FileContext* file, qor::platform::FileTime creation, qor::platform::FileTime access,
                  qor::platform::FileTime write);

// Attributes and deletion of a file by its path (an output file given up);
// false on failure, with the system's error left as the last error.
bool FileSetAttributes(std::string_view path, uint32_t attributes);
bool FileDelete(std::string_view path);

// What is at `path` (attributes, size, times) before an output file is
// written; nothing when there is no entry, with the system's error in
// `*error`: 2 when the entry is missing, 3 when a folder above it is, and
// with `quick` (no look above the entry) 2 either way. A missing entry is an
// answer here, not a failure: nothing is stored as the last error.
std::optional<qor::platform::FindData> FileLookUp(std::string_view path, bool quick, uint32_t* error = nullptr);
// The attribute word of `path`; INVALID_FILE_ATTRIBUTES when it cannot be read.
uint32_t FileGetAttributes(std::string_view path);
// A file, not a folder, is at `path`.
bool FileExists(std::string_view path);

// Flushes and closes; the context is freed even when a step fails.
// 0, or -1 on error.
int FileClose(FileContext* file);

// A context that outlives the call that opened it (an archive kept open
// between archive-handle calls); it is closed only by FileClose.
void FileKeepOpen(FileContext* file);

// Closes every context opened at call level `level` or above (the leave
// step of a call), and every context at all when `level` is 0 or less
// (unload). Returns the number closed.
int CloseOpenFiles(int level);
size_t OpenFileCount();

// Memory mapping of files read, and flushing, from the stored settings
// UseMFile and FlushBuffer; tests may switch them.
void SetFileLayerOptions(bool useMappedFiles, bool flushBuffers);
bool FileLayerUsesMappedFiles();

}  // namespace kelt
