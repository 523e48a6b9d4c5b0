// The thread's last error, in the Windows numbering that callers store and
// compare.
#include <cerrno>

#include "qor/platform/fs.h"
#include "qor/platform/win_errors.h"

namespace qor::platform {
namespace {
// Each thread has its own copy starting at zero, so one thread's failure never overwrites the code
// another thread is about to read.
thread_local uint32_t t_lastError = 0;
}

uint32_t GetLastError() { return t_lastError; }
void SetLastError(uint32_t code) { t_lastError = code; }

uint32_t ErrnoToError(int err) {
    switch (err) {
        // Zero stays zero so a success is never recorded as an error.
        case 0: return 0;
        case ENOENT: return win::ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return win::ERROR_PATH_NOT_FOUND;
        case EMFILE: case ENFILE: return win::ERROR_TOO_MANY_OPEN_FILES;
        case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: return win::ERROR_ACCESS_DENIED;
        case EBADF: return win::ERROR_INVALID_HANDLE;
        case ENOMEM: return win::ERROR_NOT_ENOUGH_MEMORY;
        case EXDEV: return win::ERROR_NOT_SAME_DEVICE;
        case EEXIST: return win::ERROR_FILE_EXISTS;
        case EINVAL: return win::ERROR_INVALID_PARAMETER;
        case ENOSPC: case EDQUOT: return win::ERROR_DISK_FULL;
        case ENOTEMPTY: return win::ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG: return win::ERROR_FILENAME_EXCED_RANGE;
        // An errno with no Windows counterpart is shifted by ERRNO_BASE, so errno 5 becomes
        // ERRNO_BASE + 5 and stays distinct from other unmapped errno values.
        default: return static_cast<uint32_t>(err) + win::ERRNO_BASE;
    }
}

}  // namespace qor::platform
