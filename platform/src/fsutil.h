#pragma once
// Helpers shared by the file-system sources.
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "qor/platform/fs.h"

namespace qor::platform::detail {

// Records errno as the last error and returns false.
inline bool Fail(int err = errno) {
    SetLastError(ErrnoToError(err));
    return false;
}

// ENOENT means "path not found" (3) when the parent folder is missing, and
// "file not found" (2) when only the last part is.
uint32_t NotFoundError(std::string_view nativePath);

// A regular file without any write bit: read-only in the Windows sense,
// which refuses writing and deletion even to the superuser.
inline bool IsReadOnlyMode(mode_t mode) {
    return S_ISREG(mode) && (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

FileTime ToFileTime(const struct timespec& ts);
struct timespec ToTimespec(FileTime ft);

}  // namespace qor::platform::detail
