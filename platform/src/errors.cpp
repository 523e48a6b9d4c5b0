// The thread's last error, in the Windows numbering that callers store and
// compare.
#include <cerrno>

#include "qor/platform/fs.h"

namespace qor::platform {
namespace {
thread_local uint32_t t_lastError = 0;
}

uint32_t GetLastError() { return t_lastError; }
void SetLastError(uint32_t code) { t_lastError = code; }

uint32_t ErrnoToError(int err) {
    switch (err) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EMFILE: case ENFILE: return 4;
        case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: return 5;
        case EBADF: return 6;
        case ENOMEM: return 8;
        case EXDEV: return 17;
        case EEXIST: return 80;
        case EINVAL: return 87;
        case ENOSPC: case EDQUOT: return 112;
        case ENOTEMPTY: return 145;
        case ENAMETOOLONG: return 206;
        default: return static_cast<uint32_t>(err) + 0x20000000u;
    }
}

}  // namespace qor::platform
