// Handle-based files and memory mappings.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "fsutil.h"
#include "qor/platform/fs.h"
#include "qor/platform/win_errors.h"

namespace qor::platform {
namespace {

bool BadHandle() {
    SetLastError(win::ERROR_INVALID_HANDLE);
    return false;
}

}  // namespace

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_), created_(other.created_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        created_ = other.created_;
        other.fd_ = -1;
    }
    return *this;
}

namespace {

// Opens `p` as a new file that did not exist a moment ago. O_EXCL never
// follows a link, so nothing that appears there meanwhile is written through.
int CreateFresh(const std::string& p, int flags) { return ::open(p.c_str(), flags | O_CREAT | O_EXCL, 0666); }

// Gives an entry's name to a new file: the entry (a link, or a file that
// may have other names) is removed first, so its target and its other names
// keep their contents. A regular file that cannot be removed (a folder
// that refuses changes) but can be written is cut to nothing in place, as
// Windows does; `created` tells which. Returns the descriptor, or -1 with
// errno set.
int ReplaceEntry(const std::string& p, int flags, const struct stat& entry, bool& created) {
    created = true;
    if (::unlink(p.c_str()) == 0) return CreateFresh(p, flags);
    created = false;
    const int err = errno;
    if (S_ISREG(entry.st_mode) && entry.st_nlink == 1 && (err == EACCES || err == EPERM)) {
        const int fd = ::open(p.c_str(), flags | O_NOFOLLOW | O_TRUNC);
        if (fd >= 0) return fd;
    }
    errno = err;
    return -1;
}

}  // namespace

bool File::open(std::string_view path, unsigned access, Disposition disposition) {
    close();
    const std::string p = NativePath(path);
    if (p.empty() || (access & ReadWrite) == 0 ||
        (disposition == TruncateExisting && (access & Write) == 0)) {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    const bool writing = (access & Write) != 0;
    int flags = O_CLOEXEC;
    flags |= (access & ReadWrite) == ReadWrite ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    const bool creates = disposition == CreateAlways || disposition == OpenAlways || disposition == CreateNew;
    // A file that does not exist yet needs none of the checks below: it is
    // created in one call. Anything else (it exists, or the call fails) takes
    // the checked way, which also gives the error.
    if (creates) {
        int fd = CreateFresh(p, flags);
        if (fd >= 0) {
            fd_ = fd;
            created_ = true;
            return true;
        }
    }
    // What the name is itself: a link is looked at, not followed.
    struct stat entry {};
    const bool exists = lstat(p.c_str(), &entry) == 0;
    struct stat st = entry;
    const bool link = exists && S_ISLNK(entry.st_mode);
    if (link && stat(p.c_str(), &st) != 0) st = entry;  // a dangling link
    if (exists) {
        if (S_ISDIR(st.st_mode) && !(writing && link)) {
            SetLastError(win::ERROR_ACCESS_DENIED);
            return false;
        }
        if (disposition == CreateNew) {
            SetLastError(win::ERROR_FILE_EXISTS);
            return false;
        }
        // A read-only file refuses writing, whoever asks (the superuser
        // would otherwise pass the mode check).
        if (writing && detail::IsReadOnlyMode(entry.st_mode)) {
            SetLastError(win::ERROR_ACCESS_DENIED);
            return false;
        }
    }
    int fd = -1;
    bool created = !exists && creates;
    if (!exists) {
        // Gone since the first look, or never there: take the plain way.
        fd = ::open(p.c_str(), flags | (creates ? O_CREAT | O_EXCL : 0), 0666);
    } else if (!writing) {
        fd = ::open(p.c_str(), flags);
    } else if (link || (S_ISREG(entry.st_mode) && disposition != OpenExisting && disposition != OpenAlways)) {
        // Writing never goes through a link: a link, and a file that is
        // created anew, are replaced by a new file of that name. An existing
        // link opened to change its file is refused.
        if (link && disposition == OpenExisting) {
            SetLastError(win::ERROR_ACCESS_DENIED);
            return false;
        }
        fd = ReplaceEntry(p, flags, entry, created);
    } else {
        // An existing regular file kept as it is, or a device or pipe.
        fd = ::open(p.c_str(), flags | O_NOFOLLOW);
    }
    if (fd < 0) {
        if (errno == ENOENT) {
            SetLastError(detail::NotFoundError(p));
        } else if (errno == EEXIST) {
            SetLastError(win::ERROR_FILE_EXISTS);
        } else if (errno == ELOOP) {
            SetLastError(win::ERROR_ACCESS_DENIED);
        } else {
            detail::Fail();
        }
        return false;
    }
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return detail::Fail(err);
    }
    if ((disposition == CreateAlways || disposition == TruncateExisting) && S_ISREG(st.st_mode) &&
        st.st_size > 0 && ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        return detail::Fail(err);
    }
    fd_ = fd;
    created_ = created;
    return true;
}

void File::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    created_ = false;
}

int64_t File::read(void* buffer, size_t size) {
    if (fd_ < 0) { BadHandle(); return -1; }
    if (buffer == nullptr && size) { SetLastError(win::ERROR_INVALID_PARAMETER); return -1; }
    size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < size) {
        ssize_t n = ::read(fd_, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            detail::Fail();
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::write(const void* buffer, size_t size) {
    if (fd_ < 0) { BadHandle(); return -1; }
    if (buffer == nullptr && size) { SetLastError(win::ERROR_INVALID_PARAMETER); return -1; }
    size_t done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < size) {
        ssize_t n = ::write(fd_, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            detail::Fail();
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::readAt(uint64_t offset, void* buffer, size_t size) {
    if (fd_ < 0) { BadHandle(); return -1; }
    if ((buffer == nullptr && size) || offset > static_cast<uint64_t>(INT64_MAX)) {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return -1;
    }
    size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < size) {
        ssize_t n = ::pread(fd_, p + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            detail::Fail();
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::writeAt(uint64_t offset, const void* buffer, size_t size) {
    if (fd_ < 0) { BadHandle(); return -1; }
    if ((buffer == nullptr && size) || offset > static_cast<uint64_t>(INT64_MAX)) {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return -1;
    }
    size_t done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < size) {
        ssize_t n = ::pwrite(fd_, p + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            detail::Fail();
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t File::seek(int64_t offset, Whence whence) {
    if (fd_ < 0) { BadHandle(); return -1; }
    int64_t base = 0;
    if (whence == Current) {
        base = position();
    } else if (whence == End) {
        auto s = size();
        if (!s) return -1;
        base = static_cast<int64_t>(*s);
    }
    if (base < 0) return -1;
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) {
        SetLastError(win::ERROR_NEGATIVE_SEEK);
        return -1;
    }
    off_t r = lseek(fd_, static_cast<off_t>(base + offset), SEEK_SET);
    if (r < 0) {
        detail::Fail();
        return -1;
    }
    return r;
}

int64_t File::position() const {
    if (fd_ < 0) { BadHandle(); return -1; }
    off_t r = lseek(fd_, 0, SEEK_CUR);
    if (r < 0) {
        detail::Fail();
        return -1;
    }
    return r;
}

std::optional<uint64_t> File::size() const {
    if (fd_ < 0) {
        BadHandle();
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        detail::Fail();
        return std::nullopt;
    }
    return static_cast<uint64_t>(st.st_size);
}

bool File::truncate(uint64_t size) {
    if (fd_ < 0) return BadHandle();
    if (size > static_cast<uint64_t>(INT64_MAX)) {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return detail::Fail();
    return true;
}

bool File::flush() {
    // Nothing is buffered in this layer; written bytes are already the
    // system's. Only the handle is checked.
    if (fd_ < 0) return BadHandle();
    return true;
}

bool File::sync() {
    if (fd_ < 0) return BadHandle();
    if (fsync(fd_) != 0 && errno != EINVAL) return detail::Fail();
    return true;
}

bool File::setTimes(const FileTimes& times) {
    if (fd_ < 0) return BadHandle();
    struct timespec ts[2];
    ts[0] = times.access ? detail::ToTimespec(times.access) : timespec{0, UTIME_OMIT};
    ts[1] = times.write ? detail::ToTimespec(times.write) : timespec{0, UTIME_OMIT};
    if (futimens(fd_, ts) != 0) return detail::Fail();
    return true;
}

std::optional<FileTimes> File::times() const {
    if (fd_ < 0) {
        BadHandle();
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        detail::Fail();
        return std::nullopt;
    }
    FileTimes t;
    t.write = detail::ToFileTime(st.st_mtim);
    t.access = detail::ToFileTime(st.st_atim);
    t.creation = t.write;
    return t;
}

// ---------------------------------------------------------------------------

Mapping::~Mapping() { unmap(); }

Mapping::Mapping(Mapping&& other) noexcept
    : base_(other.base_), baseLength_(other.baseLength_), data_(other.data_), size_(other.size_),
      valid_(other.valid_) {
    other.base_ = nullptr;
    other.baseLength_ = 0;
    other.data_ = nullptr;
    other.size_ = 0;
    other.valid_ = false;
}

Mapping& Mapping::operator=(Mapping&& other) noexcept {
    if (this != &other) {
        unmap();
        base_ = other.base_;
        baseLength_ = other.baseLength_;
        data_ = other.data_;
        size_ = other.size_;
        valid_ = other.valid_;
        other.base_ = nullptr;
        other.baseLength_ = 0;
        other.data_ = nullptr;
        other.size_ = 0;
        other.valid_ = false;
    }
    return *this;
}

bool Mapping::map(const File& file, uint64_t offset, size_t length, bool writable) {
    unmap();
    if (!file.isOpen()) return BadHandle();
    auto fileSize = file.size();
    if (!fileSize) return false;
    // Touching a mapped page past the end of the file would kill the
    // process, so the whole range must lie inside the file.
    if (offset > *fileSize || length > *fileSize - offset) {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    if (length == 0) {
        valid_ = true;
        return true;
    }
    const int flags = fcntl(file.fd(), F_GETFL);
    if (flags < 0) return detail::Fail();
    const int mode = flags & O_ACCMODE;
    if (mode == O_WRONLY || (writable && mode != O_RDWR)) {
        SetLastError(win::ERROR_ACCESS_DENIED);
        return false;
    }
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    const uint64_t alignedOffset = offset - offset % page;
    const size_t lead = static_cast<size_t>(offset - alignedOffset);
    void* p = mmap(nullptr, length + lead, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                   MAP_SHARED, file.fd(), static_cast<off_t>(alignedOffset));
    if (p == MAP_FAILED) return detail::Fail();
    base_ = p;
    baseLength_ = length + lead;
    data_ = static_cast<uint8_t*>(p) + lead;
    size_ = length;
    valid_ = true;
    return true;
}

void Mapping::unmap() {
    if (base_ != nullptr) munmap(base_, baseLength_);
    base_ = nullptr;
    baseLength_ = 0;
    data_ = nullptr;
    size_ = 0;
    valid_ = false;
}

bool Mapping::sync() {
    if (!valid_) return BadHandle();
    if (base_ != nullptr && msync(base_, baseLength_, MS_SYNC) != 0) return detail::Fail();
    return true;
}

}  // namespace qor::platform
