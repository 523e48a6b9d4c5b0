// The file guard (see file_guard.h). The functions below take the place of
// the C library's for the whole process: the platform layer, the only code
// that touches files, calls them through the dynamic linker, which finds
// these first in the executable. Each one checks and then calls the C
// library's own function. Streams (fopen) are left alone: the platform
// layer does not use them, and libFuzzer writes a crashing input with them
// while the guard may still be on.
#include "file_guard.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "finding.h"
#include "qor/platform/fs.h"

namespace kelt_fuzz {
namespace {

// The allowed folders, replaced whole by GuardAllow and each tried as a path prefix by Check.
std::vector<std::string>& Allowed() {
    static std::vector<std::string> folders;
    return folders;
}
// Non-null only between GuardBegin and GuardEnd; every check is skipped while it is null.
const char* g_active = nullptr;  // the library call being guarded

// The absolute path with "." and ".." resolved by its text (the library
// makes no symbolic links, so the text tells where a path leads).
std::string Absolute(int dirfd, const char* path) {
    // A null path becomes empty here, though Check never passes one.
    std::string p = path ? path : "";
    // A relative path under a folder descriptor is joined to that folder's path, read from the
    // descriptor's link in /proc; if the link cannot be read, the path is taken from the root.
    if (dirfd != AT_FDCWD && (p.empty() || p[0] != '/')) {
        char buf[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
        const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
        p = (n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string()) + "/" + p;
    }
    return qor::platform::GetFullPathName(p);
}

void Check(const char* op, int dirfd, const char* path) {
    if (!g_active || !path) return;
    const std::string abs = Absolute(dirfd, path);
    // A folder allows itself and what lies under it: with /r/out allowed, /r/out and /r/out/a pass
    // but /r/outside does not, as the next character must be '/'.
    for (const auto& folder : Allowed())
        if (abs.compare(0, folder.size(), folder) == 0 && (abs.size() == folder.size() || abs[folder.size()] == '/'))
            return;
    const char* what = g_active;
    // The guard is switched off before reporting, so the file removals of the cleanup that Finding
    // runs pass through unchecked instead of raising a finding again.
    g_active = nullptr;
    Finding("%s changed a file outside its folders: %s(\"%s\") -> %s", what, op, path, abs.c_str());
}

// Any program started while a call is guarded is a finding, whatever it runs.
void CheckSpawn(const char* op) {
    if (!g_active) return;
    const char* what = g_active;
    g_active = nullptr;
    Finding("%s started a program (%s)", what, op);
}

// Read-only opens carry none of these bits (O_RDONLY is zero), so they pass without a check.
bool Writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0; }

// The third argument of open, present only when a file may be created.
mode_t ModeArgument(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0; }

template <class F>
F Real(const char* name) {
    // RTLD_NEXT finds the next definition after this executable, which is the C library's own, not
    // these wrappers.
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) Finding("file guard: no C library function %s", name);
    return reinterpret_cast<F>(f);
}

}  // namespace

void GuardAllow(std::vector<std::string> folders) { Allowed() = std::move(folders); }
void GuardBegin(const char* what) { g_active = what; }
// Ending the guard leaves the allowed folders as they are; the next GuardBegin checks against the
// same list.
void GuardEnd() { g_active = nullptr; }

}  // namespace kelt_fuzz

using kelt_fuzz::Check;
using kelt_fuzz::CheckSpawn;
using kelt_fuzz::ModeArgument;
using kelt_fuzz::Real;
using kelt_fuzz::Writes;

// Each wrapper resolves its real function once, into a static of its own, on its first call.
#define REAL(name) static auto real = Real<decltype(&::name)>(#name)

extern "C" {

int open(const char* path, int flags, ...) {
    REAL(open);
    va_list ap;
    va_start(ap, flags);
    // The mode is read only when a create flag says it was passed, and is passed on as 0
    // otherwise.
    const mode_t mode = ModeArgument(flags, ap);
    va_end(ap);
    // The check comes before the real open, so a refused file is never created or truncated.
    if (Writes(flags)) Check("open", AT_FDCWD, path);
    return real(path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
    REAL(openat);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeArgument(flags, ap);
    va_end(ap);
    if (Writes(flags)) Check("openat", dirfd, path);
    return real(dirfd, path, flags, mode);
}
// The fortified open takes no mode argument, so nothing is read beyond the flags.
int __open_2(const char* path, int flags) {
    REAL(__open_2);
    if (Writes(flags)) Check("open", AT_FDCWD, path);
    return real(path, flags);
}
int creat(const char* path, mode_t mode) {
    REAL(creat);
    Check("creat", AT_FDCWD, path);
    return real(path, mode);
}
int mkdir(const char* path, mode_t mode) {
    REAL(mkdir);
    Check("mkdir", AT_FDCWD, path);
    return real(path, mode);
}
int mkdirat(int dirfd, const char* path, mode_t mode) {
    REAL(mkdirat);
    Check("mkdirat", dirfd, path);
    return real(dirfd, path, mode);
}
int rmdir(const char* path) {
    REAL(rmdir);
    Check("rmdir", AT_FDCWD, path);
    return real(path);
}
int unlink(const char* path) {
    REAL(unlink);
    Check("unlink", AT_FDCWD, path);
    return real(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
    REAL(unlinkat);
    Check("unlinkat", dirfd, path);
    return real(dirfd, path, flags);
}
// Both ends of a rename are checked, as moving a file out of a folder changes it as much as moving
// one in.
int rename(const char* from, const char* to) {
    REAL(rename);
    Check("rename", AT_FDCWD, from);
    Check("rename", AT_FDCWD, to);
    return real(from, to);
}
int renameat(int fromfd, const char* from, int tofd, const char* to) {
    REAL(renameat);
    Check("renameat", fromfd, from);
    Check("renameat", tofd, to);
    return real(fromfd, from, tofd, to);
}
int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
    REAL(renameat2);
    Check("renameat2", fromfd, from);
    Check("renameat2", tofd, to);
    return real(fromfd, from, tofd, to, flags);
}
// Only the new name is checked; the existing file keeps its place.
int link(const char* from, const char* to) {
    REAL(link);
    Check("link", AT_FDCWD, to);
    return real(from, to);
}
// The link's own path is checked, not the target it names, which is only text stored in the link.
int symlink(const char* target, const char* path) {
    REAL(symlink);
    Check("symlink", AT_FDCWD, path);
    return real(target, path);
}
int chmod(const char* path, mode_t mode) {
    REAL(chmod);
    Check("chmod", AT_FDCWD, path);
    return real(path, mode);
}
int fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
    REAL(fchmodat);
    Check("fchmodat", dirfd, path);
    return real(dirfd, path, mode, flags);
}
int truncate(const char* path, off_t length) {
    REAL(truncate);
    Check("truncate", AT_FDCWD, path);
    return real(path, length);
}
int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) {
    REAL(utimensat);
    Check("utimensat", dirfd, path);
    return real(dirfd, path, times, flags);
}
int setxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
    REAL(setxattr);
    Check("setxattr", AT_FDCWD, path);
    return real(path, name, value, size, flags);
}
int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
    REAL(lsetxattr);
    Check("lsetxattr", AT_FDCWD, path);
    return real(path, name, value, size, flags);
}
int removexattr(const char* path, const char* name) {
    REAL(removexattr);
    Check("removexattr", AT_FDCWD, path);
    return real(path, name);
}
// The template is checked before its X characters are replaced; as paths are judged by their text,
// its folder decides.
int mkostemp(char* tmpl, int flags) {
    REAL(mkostemp);
    Check("mkostemp", AT_FDCWD, tmpl);
    return real(tmpl, flags);
}
int mkstemp(char* tmpl) {
    REAL(mkstemp);
    Check("mkstemp", AT_FDCWD, tmpl);
    return real(tmpl);
}
// The check comes before the real call, so no child is created when it fails.
pid_t fork(void) {
    REAL(fork);
    CheckSpawn("fork");
    return real();
}
int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attr, char* const argv[], char* const envp[]) {
    REAL(posix_spawn);
    CheckSpawn("posix_spawn");
    return real(pid, path, actions, attr, argv, envp);
}
int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attr, char* const argv[], char* const envp[]) {
    REAL(posix_spawnp);
    CheckSpawn("posix_spawnp");
    return real(pid, file, actions, attr, argv, envp);
}
int execve(const char* path, char* const argv[], char* const envp[]) {
    REAL(execve);
    CheckSpawn("execve");
    return real(path, argv, envp);
}

}  // extern "C"
