// Paths, folders, attributes and times.
#include "qor/platform/fs.h"
#include "qor/platform/path_components.h"
#include "qor/platform/win_errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "fsutil.h"

namespace qor::platform {
namespace {

// The extended attribute name in the user namespace; ReadDosAttrib and AttributeTarget both use
// it, so the stored word is read back from the same place it was written.
constexpr const char* kDosAttrName = "user.DOSATTRIB";

// Rounds toward negative infinity rather than truncating: FloorDiv(-15, 10) has q = -1, a
// remainder of -5 and signs that differ, so it returns -2.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The attribute word stored in user.DOSATTRIB as "0x%x" text, when present.
std::optional<uint32_t> ReadDosAttrib(const std::string& path) {
    char buf[64];
    // One byte is kept back for the terminator written below.
    ssize_t n = getxattr(path.c_str(), kDosAttrName, buf, sizeof buf - 1);
    // Fewer than three bytes cannot hold "0x" and a digit; a missing attribute or an unsupported
    // file system returns -1 and also lands here.
    if (n <= 2) return std::nullopt;
    buf[n] = '\0';
    if (buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X')) return std::nullopt;
    char* end = nullptr;
    unsigned long v = std::strtoul(buf + 2, &end, 16);
    // No hex digit after the prefix gives no value rather than a word of zero.
    if (end == buf + 2) return std::nullopt;
    return static_cast<uint32_t>(v);
}

uint32_t AttributesFrom(const struct stat& st, std::optional<uint32_t> stored) {
    // The stored word supplies only bits the mode cannot tell; read-only and directory always come
    // from stat, so a stale stored read-only bit on a writable file is dropped.
    uint32_t a = stored.value_or(0) & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                                        FILE_ATTRIBUTE_NORMAL);
    if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (detail::IsReadOnlyMode(st.st_mode)) a |= FILE_ATTRIBUTE_READONLY;
    // NORMAL is reported only when nothing else is set, so it never appears alongside other bits.
    return a == 0 ? FILE_ATTRIBUTE_NORMAL : a;
}

// The process umask, read without changing it.
mode_t CurrentUmask() {
    // umask() can only be read by setting it, which would race with other threads;
    // /proc/self/status shows it directly.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The value after "Umask:" is octal and strtoul skips the leading tab, so "Umask:\t0022"
        // gives 022.
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    // Used when /proc cannot be read or has no Umask line.
    return 022;
}

FindData MakeFindData(std::string name, const struct stat& st, std::optional<uint32_t> stored) {
    FindData d;
    d.name = std::move(name);
    d.attributes = AttributesFrom(st, stored);
    // A folder's size is reported as zero whatever stat says.
    d.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    d.times.write = detail::ToFileTime(st.st_mtim);
    d.times.access = detail::ToFileTime(st.st_atim);
    // stat gives no creation time here, so creation is set equal to the write time.
    d.times.creation = d.times.write;
    return d;
}

}  // namespace

namespace detail {

uint32_t NotFoundError(std::string_view nativePath) {
    std::string p(nativePath);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    // A bare name such as "z" is looked up in the current folder, so only the file can be missing.
    if (slash == std::string::npos) return win::ERROR_FILE_NOT_FOUND;
    // "/z" has its slash at 0, so its parent is the root.
    std::string parent = slash == 0 ? "/" : p.substr(0, slash);
    struct stat st {};
    // For "/x/y/z" with "/x/y" missing, or a file rather than a folder, this gives path not found.
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return win::ERROR_PATH_NOT_FOUND;
    return win::ERROR_FILE_NOT_FOUND;
}

FileTime ToFileTime(const struct timespec& ts) {
    return UnixToFileTime(ts.tv_sec, static_cast<uint32_t>(ts.tv_nsec));
}

struct timespec ToTimespec(FileTime ft) {
    // Ticks are 100-nanosecond units; floor division keeps tv_nsec within 0..999999999 before the
    // epoch: ticks -5 give tv_sec -1 and tv_nsec 999999500.
    const int64_t ticks = static_cast<int64_t>(ft) - static_cast<int64_t>(kFileTimeUnixEpoch);
    const int64_t secs = FloorDiv(ticks, 10000000);
    struct timespec ts {};
    ts.tv_sec = static_cast<time_t>(secs);
    ts.tv_nsec = static_cast<long>((ticks - secs * 10000000) * 100);
    return ts;
}

}  // namespace detail

std::string NativePath(std::string_view path) {
    std::string p(path);
    // Backslashes become slashes so Windows-style paths reach the system; a drive prefix such as
    // "C:" is left as it is.
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

namespace {
// ENOENT is split into path not found and file not found by looking at the parent; every other
// errno goes through the common mapping.
bool FailPath(const std::string& native, int err) {
    if (err == ENOENT) {
        SetLastError(detail::NotFoundError(native));
        return false;
    }
    return detail::Fail(err);
}
}  // namespace

uint32_t GetFileAttributes(std::string_view path) {
    const std::string p = NativePath(path);
    struct stat st {};
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return INVALID_FILE_ATTRIBUTES; }
    // stat follows links, so a link reports its target's attributes and a dangling link is not
    // found.
    if (stat(p.c_str(), &st) != 0) {
        FailPath(p, errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesFrom(st, ReadDosAttrib(p));
}

namespace {

// Where an attribute word goes: a named file, or an open one (fd >= 0).
struct AttributeTarget {
    // Used only when fd is negative.
    const char* path;
    int fd;

    // Every mode change and word operation goes to whichever target is set.
    int ChangeMode(mode_t mode) const { return fd >= 0 ? fchmod(fd, mode) : chmod(path, mode); }
    // Both skipped where the file system has no user attributes.
    void StoreWord(uint32_t stored) const {
        char buf[16];
        const int n = std::snprintf(buf, sizeof buf, "0x%x", stored);
        if (fd >= 0) fsetxattr(fd, kDosAttrName, buf, static_cast<size_t>(n), 0);
        else setxattr(path, kDosAttrName, buf, static_cast<size_t>(n), 0);
    }
    void RemoveWord() const {
        if (fd >= 0) fremovexattr(fd, kDosAttrName);
        else removexattr(path, kDosAttrName);
    }
};

// Store writes the word, Remove deletes it, and Leave keeps whatever is stored.
enum class Word { Store, Remove, Leave };

// Stores the attribute word as `word` says and makes the mode match the
// read-only bit of a file whose status is `st`.
bool ApplyAttributes(const AttributeTarget& target, const struct stat& st, uint32_t attributes, Word word) {
    const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
    // Read-only is put into the mode only for regular files, so asking for it on a folder leaves
    // the folder's mode writable.
    const bool wantReadOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0 && S_ISREG(st.st_mode);
    mode_t mode = st.st_mode & 07777;
    // The extended attribute needs write permission: make the file writable
    // for the owner while it is set, then apply the final mode.
    mode_t current = mode;
    // For a 0444 file with Store, the mode becomes 0644 before the attribute is written and is set
    // to its final value afterwards.
    if (word != Word::Leave && (mode & S_IWUSR) == 0) {
        if (target.ChangeMode(mode | S_IWUSR) != 0) return detail::Fail();
        current = mode | S_IWUSR;
    }
    if (word == Word::Store) target.StoreWord(attributes & ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY));
    else if (word == Word::Remove) target.RemoveWord();  // absent or unsupported: nothing to clear
    mode_t finalMode;
    if (wantReadOnly) {
        finalMode = mode & ~writeBits;
    } else if ((mode & writeBits) == 0) {
        // Restore write access for every class that can read, within the umask.
        mode_t readable = mode & (S_IRUSR | S_IRGRP | S_IROTH);
        // For mode 0444 and umask 022: readable is 0444, shifted it gives 0222, masking leaves
        // 0200, so the file becomes 0644; mode 0400 becomes 0600.
        finalMode = mode | ((readable >> 1) & ~CurrentUmask()) | S_IWUSR;
    } else {
        finalMode = mode;
    }
    // The second change is skipped when the temporary mode already equals the final one, as for
    // 0444 unlocked to 0644.
    if (finalMode != current && target.ChangeMode(finalMode) != 0) return detail::Fail();
    return true;
}

}  // namespace

bool SetFileAttributes(std::string_view path, uint32_t attributes) {
    const std::string p = NativePath(path);
    struct stat st {};
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return false; }
    if (stat(p.c_str(), &st) != 0) return FailPath(p, errno);
    // NORMAL and DIRECTORY are never stored; when nothing else is asked for, the stored word is
    // removed so no old bits are reported later.
    const uint32_t stored = attributes & ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY);
    return ApplyAttributes({p.c_str(), -1}, st, attributes, stored == 0 ? Word::Remove : Word::Store);
}

bool File::setAttributes(uint32_t attributes) {
    if (fd_ < 0) { SetLastError(win::ERROR_INVALID_HANDLE); return false; }
    // Read-only lives in the mode; the archive bit alone needs no word.
    const uint32_t kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL |
                          FILE_ATTRIBUTE_DIRECTORY;
    // A file this handle created has no word yet, so Leave suffices; an existing file may carry
    // one, so Remove clears it.
    const Word word = (attributes & ~kept) != 0 ? Word::Store : created_ ? Word::Leave : Word::Remove;
    // A new file with no word to store and no read-only bit needs neither fstat nor a mode change.
    if (word == Word::Leave && (attributes & FILE_ATTRIBUTE_READONLY) == 0) return true;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return detail::Fail();
    return ApplyAttributes({nullptr, fd_}, st, attributes, word);
}

bool FileExists(std::string_view path) {
    struct stat st {};
    const std::string p = NativePath(path);
    // stat follows links, so a dangling link counts as missing.
    return !p.empty() && stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    const std::string p = NativePath(path);
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(std::string_view path) {
    const std::string p = NativePath(path);
    struct stat st {};
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return false; }
    // lstat inspects the name itself, so a link is removed rather than its target.
    if (lstat(p.c_str(), &st) != 0) return FailPath(p, errno);
    if (S_ISDIR(st.st_mode)) { SetLastError(win::ERROR_ACCESS_DENIED); return false; }
    // A read-only regular file is refused even though unlink only needs write access to the
    // folder.
    if (detail::IsReadOnlyMode(st.st_mode)) { SetLastError(win::ERROR_ACCESS_DENIED); return false; }
    if (unlink(p.c_str()) != 0) return FailPath(p, errno);
    return true;
}

bool RemoveDirectory(std::string_view path) {
    const std::string p = NativePath(path);
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return false; }
    if (rmdir(p.c_str()) != 0) return FailPath(p, errno);
    return true;
}

bool CreateDirectory(std::string_view path) {
    const std::string p = NativePath(path);
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return false; }
    if (mkdir(p.c_str(), 0777) != 0) {
        // An existing entry gives ALREADY_EXISTS here rather than the FILE_EXISTS that
        // ErrnoToError would give.
        if (errno == EEXIST) { SetLastError(win::ERROR_ALREADY_EXISTS); return false; }
        return FailPath(p, errno);
    }
    return true;
}

bool ForceDirectories(std::string_view path) {
    std::string p = NativePath(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return false; }
    // Recursion stops at the first folder that exists: for "a/b/c" with only "a" present, "a/b"
    // and then "a/b/c" are made.
    if (DirectoryExists(p)) return true;
    const size_t cut = p.find_last_of('/');
    // A cut at 0 means the parent is the root, which is not created.
    if (cut != std::string::npos && cut > 0 && !ForceDirectories(p.substr(0, cut))) return false;
    if (mkdir(p.c_str(), 0777) == 0) return true;
    const int err = errno;
    // A folder created by someone else between the check and mkdir counts as success; a file of
    // that name fails with EEXIST.
    return DirectoryExists(p) || FailPath(p, err);
}

bool MoveFile(std::string_view from, std::string_view to) {
    const std::string a = NativePath(from), b = NativePath(to);
    if (a.empty() || b.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return false; }
    // Like Windows, never replaces an existing target.
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) { SetLastError(win::ERROR_ALREADY_EXISTS); return false; }
    // EINVAL or ENOSYS means the kernel or file system does not accept the flag, so the target is
    // checked by hand.
    if (errno != EINVAL && errno != ENOSYS) return FailPath(a, errno);
    struct stat st {};
    // lstat is used so that even a dangling link at the target blocks the move.
    if (lstat(b.c_str(), &st) == 0) { SetLastError(win::ERROR_ALREADY_EXISTS); return false; }
    if (rename(a.c_str(), b.c_str()) != 0) return FailPath(a, errno);
    return true;
}

std::optional<std::string> GetCurrentDirectory() {
    std::vector<char> buf(PATH_MAX);
    while (getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) { detail::Fail(); return std::nullopt; }
        // The buffer doubles on each ERANGE until the path fits.
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data());
}

bool SetCurrentDirectory(std::string_view path) {
    const std::string p = NativePath(path);
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return false; }
    if (chdir(p.c_str()) != 0) return FailPath(p, errno);
    return true;
}

std::optional<uint64_t> GetDiskFreeSpace(std::string_view path) {
    std::string p = NativePath(path);
    if (p.empty()) p = ".";
    struct statvfs sv {};
    if (statvfs(p.c_str(), &sv) != 0) { FailPath(p, errno); return std::nullopt; }
    // f_bavail counts blocks available to unprivileged users, and multiplying by the fragment size
    // gives bytes.
    return static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
}

std::optional<uint64_t> GetDiskTotalSpace(std::string_view path) {
    std::string p = NativePath(path);
    struct statvfs sv {};
    if (statvfs(p.c_str(), &sv) != 0) { detail::Fail(errno); return std::nullopt; }
    // f_blocks is the file system's total block count, in fragment-size units.
    return static_cast<uint64_t>(sv.f_blocks) * sv.f_frsize;
}

std::string GetFullPathName(std::string_view path) {
    std::string p = NativePath(path);
    if (p.empty() || p[0] != '/') {
        // If the current folder cannot be read, the path is taken relative to the root.
        std::string cwd = GetCurrentDirectory().value_or("/");
        p = cwd + "/" + p;
    }
    const SplitPath split = SplitPathComponents(p, kSeparatorRoot);
    std::vector<std::string_view> parts;
    for (const PathComponent& c : split.components) {
        // The path is normalised by text alone, links are not resolved, and ".." at the root stays
        // there: "/a/./b/../c/" gives "/a/c/".
        if (c.kind == ComponentKind::DotDot) {
            if (!parts.empty()) parts.pop_back();
        } else if (c.kind != ComponentKind::Empty && c.kind != ComponentKind::Dot) {
            parts.push_back(c.text);
        }
    }
    std::string out;
    for (const auto& part : parts) (out += '/') += part;
    // A path that normalises to no parts, such as "/..", is the root; its trailing slash is not
    // added again.
    if (out.empty()) return "/";
    if (split.trailingSeparator) out += '/';
    return out;
}

std::optional<FileTimes> GetFileTimes(std::string_view path) {
    const std::string p = NativePath(path);
    struct stat st {};
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return std::nullopt; }
    if (stat(p.c_str(), &st) != 0) { FailPath(p, errno); return std::nullopt; }
    FileTimes t;
    t.write = detail::ToFileTime(st.st_mtim);
    t.access = detail::ToFileTime(st.st_atim);
    t.creation = t.write;
    return t;
}

bool SetFileTimes(std::string_view path, const FileTimes& times) {
    const std::string p = NativePath(path);
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return false; }
    struct timespec ts[2];
    ts[0] = times.access ? detail::ToTimespec(times.access) : timespec{0, UTIME_OMIT};
    ts[1] = times.write ? detail::ToTimespec(times.write) : timespec{0, UTIME_OMIT};
    if (utimensat(AT_FDCWD, p.c_str(), ts, 0) != 0) return FailPath(p, errno);
    return true;
}

std::optional<std::vector<FindData>> ListDirectory(std::string_view folder) {
    std::string dir = NativePath(folder);
    if (dir.empty()) dir = ".";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) { FailPath(dir, errno); return std::nullopt; }
    std::vector<FindData> out;
    // The slash is added only when missing, so "/" gives "/name" rather than "//name".
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string full = prefix + name;
        struct stat st {};
        // stat fails on a dangling link, so lstat reports the link itself; an entry removed since
        // readdir is skipped.
        if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
        out.push_back(MakeFindData(std::move(name), st, ReadDosAttrib(full)));
    }
    closedir(d);
    // Entries are sorted by byte order of name, since readdir returns them in no set order.
    std::sort(out.begin(), out.end(),
              [](const FindData& a, const FindData& b) { return a.name < b.name; });
    return out;
}

namespace {
std::optional<FindData> Stat(std::string_view path, bool tellMissingFolder) {
    std::string p = NativePath(path);
    struct stat st {};
    if (p.empty()) { SetLastError(win::ERROR_INVALID_PARAMETER); return std::nullopt; }
    if (stat(p.c_str(), &st) != 0) {
        const int err = errno;
        // The quick form reports file not found without the parent stat that FailPath would make.
        if (err == ENOENT && !tellMissingFolder) SetLastError(win::ERROR_FILE_NOT_FOUND);
        else FailPath(p, err);
        return std::nullopt;
    }
    std::string trimmed = p;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    auto slash = trimmed.rfind('/');
    // The name is the last component after trailing slashes are trimmed: "/a/b/" gives "b" and "/"
    // gives an empty name.
    std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    return MakeFindData(std::move(name), st, ReadDosAttrib(p));
}

}  // namespace

// A missing entry is reported as path not found when its parent folder is missing too.
std::optional<FindData> StatFile(std::string_view path) { return Stat(path, true); }
// A missing entry is always reported as file not found.
std::optional<FindData> StatFileQuick(std::string_view path) { return Stat(path, false); }

}  // namespace qor::platform
