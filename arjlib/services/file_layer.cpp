/*
 * File I/O for the library over the platform File. Each open file is a heap FileContext linked
 * into a doubly linked list in process state, and every handle a caller passes is checked against
 * that list. Reads and writes go through one window per file: a read-only mapping for files opened
 * without write access while UseMappedFiles is on, otherwise a heap buffer whose written bytes
 * form a dirty range. That range is written back before the window moves, on flush and on close.
 * Blocks above fixed sizes bypass the window. A leave hook, registered at the first open, closes
 * the files of the call level being left.
 */
#include "services/file_layer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/call_frame.h"
#include "frame/state.h"
#include "qor/platform/fs.h"
#include "qor/platform/win_errors.h"

namespace kelt {

namespace fs = qor::platform;

// One open file. position is the logical offset, and windowStart is a multiple of windowSize.
// window[0, dataEnd) mirrors the file from windowStart, and [dirtyStart, dirtyEnd) is not yet on
// disk, empty when dirtyEnd <= dirtyStart. fileSize includes writes past the old end before they
// reach the disk.
struct FileContext {
    FileContext* next = nullptr;
    FileContext* previous = nullptr;
    fs::File file;
    fs::Mapping view;
    bool mapped = false;  // read through a mapping (never written that way)
    uint32_t access = 0;
    bool windowValid = false;
    size_t windowSize = kFileBufferWindow;
    uint64_t fileSize = 0;
    uint64_t position = 0;
    uint64_t windowStart = 0;
    std::unique_ptr<uint8_t[]> buffer;  // buffered files only
    uint8_t* window = nullptr;          // buffer or mapped view
    size_t dataEnd = 0;                 // bytes of the window holding file data
    size_t dirtyStart = 0, dirtyEnd = 0;  // written and not yet flushed
    std::string name;
    // Call level at open; CloseOpenFiles compares it with the level being left.
    int level = 0;
    bool keepOpen = false;
    bool timesSet = false;       // times given by FileSetTimes
    bool writtenAfterTimes = false;  // so they are set again at close
    fs::FileTimes times;
};

namespace {

void StoreSystemError() { State().LastSystemError = fs::GetLastError(); }
void StoreSystemError(uint32_t code) { State().LastSystemError = code; }

// Registered once per process. The hook closes files using the CallLevel current when it runs.
void EnsureLeaveHook() {
    bool& registered = State().Process.FileHookRegistered;
    if (registered) return;
    registered = true;
    RegisterLeaveHook([] { CloseOpenFiles(State().CallLevel); });
}

// Pushes at the head, so the list runs from newest to oldest.
void Link(FileContext* f) {
    f->next = State().Process.OpenFiles;
    if (State().Process.OpenFiles) State().Process.OpenFiles->previous = f;
    State().Process.OpenFiles = f;
}

// Works at any position; a context with no previous is the head, so the head moves on to its next.
void Unlink(FileContext* f) {
    if (f->previous) f->previous->next = f->next;
    else State().Process.OpenFiles = f->next;
    if (f->next) f->next->previous = f->previous;
    f->next = f->previous = nullptr;
}

// A context is usable only when it is in the list of open contexts, so a
// stale or made-up pointer is refused instead of followed.
bool Known(const FileContext* f) {
    if (!IsValidFile(f)) return false;
    // Each checked call costs one walk of the open list.
    for (FileContext* p = State().Process.OpenFiles; p; p = p->next)
        if (p == f) return true;
    return false;
}

FileContext* CheckContext(FileContext* f) {
    if (!Known(f)) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return nullptr;
    }
    return f;
}

// Writes `n` bytes at `offset` with one system call.
bool WriteThrough(FileContext* f, uint64_t offset, const uint8_t* data, size_t n) {
    int64_t w = f->file.writeAt(offset, data, n);
    if (w < 0) {
        StoreSystemError();
        return false;
    }
    // A short write with no error is stored as ERROR_DISK_FULL.
    if (static_cast<size_t>(w) != n) {
        StoreSystemError(qor::platform::win::ERROR_DISK_FULL);
        return false;
    }
    return true;
}

bool FlushWindow(FileContext* f) {
    // Writes only the dirty range, in pieces of at most kFileSystemCallMax bytes; dirty 100..300
    // of a window at 8192 writes 200 bytes at file offset 8292. The range is cleared only when
    // every piece succeeds, so after a failure it is still pending.
    if (!f->windowValid || f->dirtyEnd <= f->dirtyStart) return true;
    // Only buffered windows are ever written to.
    size_t at = f->dirtyStart;
    while (at < f->dirtyEnd) {
        size_t n = std::min(kFileSystemCallMax, f->dirtyEnd - at);
        if (!WriteThrough(f, f->windowStart + at, f->window + at, n)) return false;
        at += n;
    }
    f->dirtyStart = f->dirtyEnd = 0;
    return true;
}

// Discards the window without writing it, so callers flush first. A mapped window is unmapped and
// its pointer cleared; a buffered one points back at its buffer.
void DropWindow(FileContext* f) {
    if (f->mapped) f->view.unmap();
    f->windowValid = false;
    f->window = f->mapped ? nullptr : f->buffer.get();
    f->dataEnd = 0;
    f->dirtyStart = f->dirtyEnd = 0;
}

// Makes the window the one that holds `f->position`.
bool LoadWindow(FileContext* f) {
    // Window starts are aligned down to windowSize; with a 65536-byte window, position 70000 gives
    // start 65536.
    const uint64_t start = f->position / f->windowSize * f->windowSize;
    if (f->windowValid && f->windowStart == start) return true;
    // The old window's dirty bytes must reach the file before the buffer is reused for another
    // offset.
    if (!FlushWindow(f)) return false;
    DropWindow(f);
    f->windowStart = start;
    // Only bytes the file has are loaded, so a start at or past the end gives an empty window that
    // writes can fill.
    const uint64_t inFile = f->fileSize > start ? f->fileSize - start : 0;
    const size_t dataLength = static_cast<size_t>(std::min<uint64_t>(inFile, f->windowSize));
    if (f->mapped) {
        // An empty mapped window is left unmapped, with dataEnd 0.
        if (dataLength > 0) {
            if (!f->view.map(f->file, start, dataLength, false)) {
                StoreSystemError();
                return false;
            }
            f->window = f->view.data();
        }
        f->dataEnd = dataLength;
    } else {
        f->window = f->buffer.get();
        size_t have = 0;
        // Nothing is read for a write-only file: its window starts empty and dataEnd grows only as
        // it is written. A short read ends the data there.
        if (f->access & GENERIC_READ) {
            while (have < dataLength) {
                size_t n = std::min(kFileSystemCallMax, dataLength - have);
                int64_t r = f->file.readAt(start + have, f->window + have, n);
                if (r < 0) {
                    StoreSystemError();
                    return false;
                }
                have += static_cast<size_t>(r);
                if (static_cast<size_t>(r) < n) break;
            }
        }
        f->dataEnd = have;
    }
    f->windowValid = true;
    return true;
}

void Destroy(FileContext* f) {
    Unlink(f);
    delete f;
}

bool CloseContext(FileContext* f) {
    bool ok = FlushWindow(f);
    if (f->mapped) f->view.unmap();
    // The system flush runs only when FlushBuffers is set, the file is writable and the window
    // flush succeeded.
    if (ok && State().Process.FlushBuffers && (f->access & GENERIC_WRITE) && !f->file.flush()) {
        StoreSystemError();
        ok = false;
    }
    // Data written after the times were set moved the modification time
    // again: the times set last stand.
    if (f->timesSet && f->writtenAfterTimes && !f->file.setTimes(f->times)) {
        // The first failure keeps its stored error; later ones only clear ok.
        if (ok) StoreSystemError();
        ok = false;
    }
    // The file is closed and the context freed even after a failure, so the handle is dead
    // whatever the result.
    f->file.close();
    Destroy(f);
    return ok;
}

}  // namespace

FileOpenMode ParseFileMode(std::string_view mode) {
    FileOpenMode m;
    for (char raw : mode) {
        // Letters are read left to right, ignoring case, and each changes the mode built so far,
        // so order matters. After '+' clears the sequential-scan flag, a later 'r' sets nothing
        // and a later 'w' sets only OPEN_ALWAYS.
        char c = (raw >= 'A' && raw <= 'Z') ? static_cast<char>(raw - 'A' + 'a') : raw;
        const bool sequential = (m.flags & FILE_FLAG_SEQUENTIAL_SCAN) != 0;
        switch (c) {
            case 'r':
                if (sequential) {
                    m.access = GENERIC_READ;
                    m.share = FILE_SHARE_READ;
                    m.disposition = OPEN_EXISTING;
                }
                break;
            case 'w':
                if (sequential) {
                    m.access = GENERIC_WRITE;
                    m.share = 0;
                    m.disposition = CREATE_ALWAYS;
                } else {
                    m.disposition = OPEN_ALWAYS;
                }
                break;
            case 'o': m.disposition = OPEN_ALWAYS; break;
            case '+':
                // '+' after a write mode that creates only new files relaxes it to open-or-create
                // before read access is added.
                if (m.access == GENERIC_WRITE && m.disposition == CREATE_NEW) m.disposition = OPEN_ALWAYS;
                m.access = GENERIC_READ | GENERIC_WRITE;
                m.share = 0;
                m.flags &= ~FILE_FLAG_SEQUENTIAL_SCAN;
                break;
            case 'c':
                // 'c' acts only once write access is set: read-write becomes CREATE_ALWAYS and
                // write-only becomes CREATE_NEW. Unknown letters are ignored.
                if (m.access & GENERIC_WRITE) {
                    m.disposition = (m.access & GENERIC_READ) ? CREATE_ALWAYS : CREATE_NEW;
                    m.share = 0;
                }
                break;
            case 'e': m.disposition = OPEN_EXISTING; break;
            case 's': m.flags &= ~FILE_FLAG_SEQUENTIAL_SCAN; break;
            default: break;
        }
    }
    return m;
}

FileContext* FileOpen(std::string_view path, std::string_view mode) {
    if (path.empty() || mode.empty()) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return InvalidFile();
    }
    FileOpenMode m = ParseFileMode(mode);
    return FileOpenSub(path, m.access, m.share, m.disposition, m.flags);
}

FileContext* FileOpenSub(std::string_view path, uint32_t access, uint32_t share, uint32_t disposition,
                         uint32_t flags) {
    (void)share;  // share modes are advisory here: the second, more permissive attempt is never needed
    (void)flags;
    // Access must include read or write.
    if (path.empty() || (access & (GENERIC_READ | GENERIC_WRITE)) == 0) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return InvalidFile();
    }
    // The hook exists before any file can be linked, so every open file is covered by it.
    EnsureLeaveHook();
    auto f = std::make_unique<FileContext>();
    unsigned fileAccess = 0;
    if (access & GENERIC_READ) fileAccess |= fs::File::Read;
    if (access & GENERIC_WRITE) fileAccess |= fs::File::Write;
    fs::File::Disposition d = fs::File::OpenExisting;
    switch (disposition) {
        case CREATE_NEW: d = fs::File::CreateNew; break;
        case CREATE_ALWAYS: d = fs::File::CreateAlways; break;
        case OPEN_ALWAYS: d = fs::File::OpenAlways; break;
        default: d = fs::File::OpenExisting; break;
    }
    if (!f->file.open(path, fileAccess, d)) {
        StoreSystemError();
        return InvalidFile();
    }
    // A file created or emptied by the open is known to be empty.
    if (d != fs::File::CreateAlways && d != fs::File::CreateNew) {
        auto size = f->file.size();
        if (!size) {
            StoreSystemError();
            return InvalidFile();
        }
        f->fileSize = *size;
    }
    f->access = access;
    // The stored name is at most the first 512 bytes of the path.
    f->name = std::string(path.substr(0, 512));
    f->level = State().CallLevel;

    // Files only read may be read through a mapping; a file that is written
    // always goes through the buffered window (a shared write mapping of a
    // growing file costs more than writing it, and its pages count against
    // the process's memory).
    if (State().Process.UseMappedFiles && !(access & GENERIC_WRITE) && f->fileSize > 0) {
        f->mapped = true;
        f->windowSize = kFileMappedWindow;
        // A file the system cannot map (a device, a pipe) falls back to the
        // buffered window; the test mapping is dropped again at once.
        fs::Mapping probe;
        // The probe maps at most the first 4096 bytes.
        if (!probe.map(f->file, 0, static_cast<size_t>(std::min<uint64_t>(f->fileSize, 4096)), false)) {
            f->mapped = false;
            f->windowSize = kFileBufferWindow;
        }
    }
    if (!f->mapped) {
        // The allocation uses nothrow, so a failure returns the invalid handle with
        // SYSERR_NOT_ENOUGH_MEMORY instead of throwing. The unique_ptr frees the context on every
        // early return before release.
        f->buffer.reset(new (std::nothrow) uint8_t[kFileBufferWindow]);
        if (!f->buffer) {
            StoreSystemError(SYSERR_NOT_ENOUGH_MEMORY);
            return InvalidFile();
        }
        f->window = f->buffer.get();
    }
    // Ownership passes to the open list here, and Destroy frees the context at close.
    FileContext* raw = f.release();
    Link(raw);
    return raw;
}

// Copies up to `size` bytes from position, stopping at fileSize. Reaching the end is not an error,
// so true with *got < size means the end was hit. On failure *got holds the bytes delivered before
// it, and position has moved past them.
bool FileRead(FileContext* file, void* destination, size_t size, size_t* got) {
    if (got) *got = 0;
    FileContext* f = CheckContext(file);
    if (!f) return false;
    if ((destination == nullptr && size > 0) || !(f->access & GENERIC_READ)) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return false;
    }
    auto* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < size && f->position < f->fileSize) {
        // left is the smaller of what remains to read and what remains in the file; at position
        // 900 of a 1000-byte file, a 500-byte read gives left 100.
        const size_t left = static_cast<size_t>(std::min<uint64_t>(size - done, f->fileSize - f->position));
        if (left >= kFileDirectRead) {
            // A large block is read straight into the caller's buffer: no
            // copy through the window, and no new mapping whose pages are
            // touched once.
            if (!FlushWindow(f)) {
                if (got) *got = done;
                return false;
            }
            // Each direct read is capped at kFileDirectWriteMax bytes, and the loop goes on with
            // the rest.
            const size_t n = std::min(left, kFileDirectWriteMax);
            const int64_t r = f->file.readAt(f->position, out + done, n);
            if (r < 0) {
                StoreSystemError();
                if (got) *got = done;
                return false;
            }
            done += static_cast<size_t>(r);
            f->position += static_cast<uint64_t>(r);
            if (static_cast<size_t>(r) < n) break;  // the file ended early
            continue;
        }
        if (!LoadWindow(f)) {
            if (got) *got = done;
            return false;
        }
        // cursor is position's offset inside the window.
        size_t cursor = static_cast<size_t>(f->position - f->windowStart);
        if (cursor >= f->dataEnd) break;  // the file ended early
        size_t n = std::min(size - done, f->dataEnd - cursor);
        n = static_cast<size_t>(std::min<uint64_t>(n, f->fileSize - f->position));
        std::memcpy(out + done, f->window + cursor, n);
        done += n;
        f->position += n;
    }
    if (got) *got = done;
    return true;
}

// Returns a pointer into the window instead of copying, so *data stays usable only until a call
// moves or drops the window, such as a read into another window, a write, a seek outside it or a
// close. At most the rest of the current window is returned. 0 means end of file, or max 0.
int64_t FileReadInPlace(FileContext* file, size_t max, const uint8_t** data) {
    FileContext* f = CheckContext(file);
    if (!f) return -1;
    if (data == nullptr || !(f->access & GENERIC_READ)) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return -1;
    }
    *data = nullptr;
    if (max == 0 || f->position >= f->fileSize) return 0;
    if (!LoadWindow(f)) return -1;
    const size_t cursor = static_cast<size_t>(f->position - f->windowStart);
    if (cursor >= f->dataEnd) return 0;  // the file ended early
    size_t n = std::min(max, f->dataEnd - cursor);
    n = static_cast<size_t>(std::min<uint64_t>(n, f->fileSize - f->position));
    *data = f->window + cursor;
    f->position += n;
    return static_cast<int64_t>(n);
}

// Only whole items count: 10 bytes read with itemSize 4 returns 2, though all 10 land in the
// buffer. A product above SIZE_MAX is refused before reading.
size_t FileReadItems(void* destination, size_t itemSize, size_t count, FileContext* file) {
    if (itemSize == 0 || count == 0) return 0;
    if (count > SIZE_MAX / itemSize) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return 0;
    }
    size_t got = 0;
    FileRead(file, destination, itemSize * count, &got);
    return got / itemSize;
}

int FileReadByte(FileContext* file) {
    uint8_t b = 0;
    size_t got = 0;
    // Returns the byte as 0..255, or -1 at end of file or on error; the result does not tell the
    // two apart.
    if (!FileRead(file, &b, 1, &got) || got != 1) return -1;
    return b;
}

// Writes at position and grows fileSize when the write passes the end. Bytes in the window stay in
// memory until flushed. Writing after FileSetTimes marks the times to be set again at close.
bool FileWrite(FileContext* file, const void* source, size_t size, size_t* written) {
    if (written) *written = 0;
    FileContext* f = CheckContext(file);
    if (!f) return false;
    if ((source == nullptr && size > 0) || !(f->access & GENERIC_WRITE)) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return false;
    }
    const auto* in = static_cast<const uint8_t*>(source);
    size_t done = 0;
    if (f->timesSet) f->writtenAfterTimes = true;
    while (done < size) {
        const size_t left = size - done;
        if (left >= kFileDirectWrite) {
            // A large block goes straight to the file instead of being copied
            // through the window; what waits in the window goes out first.
            if (f->windowValid) {
                if (!FlushWindow(f)) {
                    if (written) *written = done;
                    return false;
                }
                // The window is dropped too, since the direct write may have changed bytes it
                // holds.
                DropWindow(f);
            }
            const size_t n = std::min(left, kFileDirectWriteMax);
            if (!WriteThrough(f, f->position, in + done, n)) {
                if (written) *written = done;
                return false;
            }
            done += n;
            f->position += n;
            f->fileSize = std::max(f->fileSize, f->position);
            continue;
        }
        if (!LoadWindow(f)) {
            if (written) *written = done;
            return false;
        }
        size_t cursor = static_cast<size_t>(f->position - f->windowStart);
        // A chunk fills at most the rest of the window: cursor 60000 of a 65536-byte window takes
        // 5536 bytes, and the next round loads the following window.
        size_t n = std::min(size - done, f->windowSize - cursor);
        std::memcpy(f->window + cursor, in + done, n);
        // The dirty range is widened to one span covering the old range and the new bytes.
        if (f->dirtyEnd <= f->dirtyStart) {
            f->dirtyStart = cursor;
            f->dirtyEnd = cursor + n;
        } else {
            f->dirtyStart = std::min(f->dirtyStart, cursor);
            f->dirtyEnd = std::max(f->dirtyEnd, cursor + n);
        }
        // dataEnd grows so later reads from this window see the written bytes.
        f->dataEnd = std::max(f->dataEnd, cursor + n);
        done += n;
        f->position += n;
        f->fileSize = std::max(f->fileSize, f->position);
    }
    if (written) *written = done;
    return true;
}

size_t FileWriteItems(const void* source, size_t itemSize, size_t count, FileContext* file) {
    if (itemSize == 0 || count == 0) return 0;
    if (count > SIZE_MAX / itemSize) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return 0;
    }
    size_t written = 0;
    FileWrite(file, source, itemSize * count, &written);
    return written / itemSize;
}

// Origin 0, 1 and 2 measure from the start, the current position and the end. The target must lie
// in 0..fileSize, so a seek past the end is refused rather than extending the file. From position
// 10, offset -20 fails with SYSERR_NEGATIVE_SEEK.
int64_t FileSeek(FileContext* file, int64_t offset, int origin) {
    FileContext* f = CheckContext(file);
    if (!f) return -1;
    int64_t base = 0;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = static_cast<int64_t>(f->position); break;
        case 2: base = static_cast<int64_t>(f->fileSize); break;
        default: StoreSystemError(SYSERR_INVALID_PARAMETER); return -1;
    }
    // Both limits are tested before adding, so the sum can neither go negative nor overflow.
    if ((offset < 0 && base < -offset) || (offset > 0 && base > INT64_MAX - offset)) {
        StoreSystemError(offset < 0 ? SYSERR_NEGATIVE_SEEK : SYSERR_INVALID_PARAMETER);
        return -1;
    }
    int64_t target = base + offset;
    if (static_cast<uint64_t>(target) > f->fileSize) {
        StoreSystemError(SYSERR_INVALID_PARAMETER);
        return -1;
    }
    uint64_t t = static_cast<uint64_t>(target);
    // Leaving the window's span flushes and drops it; a move inside it keeps the window for the
    // next access.
    if (f->windowValid && (t < f->windowStart || t >= f->windowStart + f->windowSize)) {
        if (!FlushWindow(f)) return -1;
        DropWindow(f);
    }
    f->position = t;
    return target;
}

int64_t FileTell(FileContext* file) {
    FileContext* f = CheckContext(file);
    return f ? static_cast<int64_t>(f->position) : -1;
}

int64_t FileLength(FileContext* file) {
    FileContext* f = CheckContext(file);
    return f ? static_cast<int64_t>(f->fileSize) : -1;
}

const std::string& FileName(const FileContext* file) {
    static const std::string empty;
    // An unknown handle gives a static empty string instead of failing.
    return Known(file) ? file->name : empty;
}

bool FileIsMapped(const FileContext* file) { return Known(file) && file->mapped; }

bool FileFlush(FileContext* file) {
    FileContext* f = CheckContext(file);
    if (!f) return false;
    // The dirty bytes are written, but the window stays valid for later access.
    if (!FlushWindow(f)) return false;
    if (State().Process.FlushBuffers && (f->access & GENERIC_WRITE) && !f->file.flush()) {
        StoreSystemError();
        return false;
    }
    return true;
}

bool FileSetTimes(FileContext* file, qor::platform::FileTime creation, qor::platform::FileTime access,
                  qor::platform::FileTime write) {
    FileContext* f = CheckContext(file);
    if (!f) return false;
    // Data still in the window would move the modification time again when
    // written later, so it goes out first.
    if (!FlushWindow(f)) return false;
    fs::FileTimes times{creation, access, write};
    if (!f->file.setTimes(times)) {
        StoreSystemError();
        return false;
    }
    // Remembered so CloseContext can set the times again if writes follow.
    f->timesSet = true;
    f->writtenAfterTimes = false;
    f->times = times;
    return true;
}

int FileClose(FileContext* file) {
    FileContext* f = CheckContext(file);
    if (!f) return -1;
    return CloseContext(f) ? 0 : -1;
}

void FileKeepOpen(FileContext* file) {
    if (FileContext* f = CheckContext(file)) f->keepOpen = true;
}

// With level 0 or less every file is closed, kept open or not. Otherwise only files opened at
// `level` or deeper and not marked by FileKeepOpen are closed. Close errors are not returned, and
// the count includes files whose close failed.
int CloseOpenFiles(int level) {
    int closed = 0;
    FileContext* f = State().Process.OpenFiles;
    while (f) {
        // next is read first because CloseContext frees the context.
        FileContext* next = f->next;
        if (level <= 0 || (!f->keepOpen && f->level >= level)) {
            CloseContext(f);
            ++closed;
        }
        f = next;
    }
    return closed;
}

size_t OpenFileCount() {
    size_t n = 0;
    for (FileContext* p = State().Process.OpenFiles; p; p = p->next) ++n;
    return n;
}

void SetFileLayerOptions(bool useMappedFiles, bool flushBuffers) {
    // UseMappedFiles affects only later opens, while FlushBuffers is read at each flush and close.
    State().Process.UseMappedFiles = useMappedFiles;
    State().Process.FlushBuffers = flushBuffers;
}

bool FileLayerUsesMappedFiles() { return State().Process.UseMappedFiles; }

bool FileSetAttributes(std::string_view path, uint32_t attributes) { return fs::SetFileAttributes(path, attributes); }

bool FileDelete(std::string_view path) { return fs::DeleteFile(path); }

std::optional<fs::FindData> FileLookUp(std::string_view path, bool quick, uint32_t* error) {
    // `quick` chooses StatFileQuick over StatFile. *error gets 0 on success, else the system's
    // last error.
    auto entry = quick ? fs::StatFileQuick(path) : fs::StatFile(path);
    if (error) *error = entry ? 0 : fs::GetLastError();
    return entry;
}

uint32_t FileGetAttributes(std::string_view path) { return fs::GetFileAttributes(path); }

bool FileExists(std::string_view path) { return fs::FileExists(path); }

}  // namespace kelt
