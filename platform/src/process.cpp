// Libraries, the program's location, the temporary folder, the shell's
// "open" and the user's locale.
#include "qor/platform/process.h"
#include "qor/platform/win_errors.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <vector>

#include "env.h"
#include "qor/platform/fs.h"

extern char** environ;

namespace qor::platform {
namespace {

// Per-thread text of the last library failure, returned by LastLibraryError, so one thread's
// failure never overwrites another's message.
thread_local std::string t_libraryError;

// True for anything stat reaches that is not a directory; symbolic links are followed.
bool IsFile(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

LibraryHandle Open(const std::string& path) {
    // Clearing the pending message first means the dlerror read after a failure belongs to this
    // call. RTLD_NOW makes unresolved symbols fail here rather than at first use.
    dlerror();
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = dlerror();
        t_libraryError = e ? e : ("cannot load " + path);
        SetLastError(win::ERROR_MOD_NOT_FOUND);
    } else {
        t_libraryError.clear();
    }
    return h;
}

}  // namespace

std::string ProgramPath() {
    // readlink truncates silently, so a result that fills the whole buffer may be cut short. In
    // that case the buffer doubles and the call is repeated. A failing readlink gives an empty
    // string.
    std::vector<char> buf(PATH_MAX);
    while (true) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string ProgramDirectory() {
    std::string p = ProgramPath();
    auto slash = p.rfind('/');
    // The trailing slash is kept so a file name can be appended directly. A failed ProgramPath
    // also lands here and yields ./.
    if (slash == std::string::npos) return "./";
    return p.substr(0, slash + 1);
}

LibraryHandle LoadLibrary(std::string_view path) {
    const std::string p = NativePath(path);
    if (p.empty()) {
        t_libraryError = "empty library path";
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (p[0] == '/') return Open(p);
    // The program's own folder first, as the Windows search order starts
    // there; then the path as given (relative to the current folder when a
    // file is there, else the system's library search).
    const std::string beside = ProgramDirectory() + p;
    if (IsFile(beside)) return Open(beside);
    // dlopen searches the library path for a name without a slash, so a file found in the current
    // folder is passed by its full path instead.
    if (IsFile(p)) return Open(GetFullPathName(p));
    return Open(p);
}

void* GetProcAddress(LibraryHandle library, const char* name) {
    if (library == nullptr || name == nullptr) {
        t_libraryError = library == nullptr ? "null library handle" : "null symbol name";
        SetLastError(library == nullptr ? win::ERROR_INVALID_HANDLE : win::ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Cleared so that the message read after a null result comes from this lookup and not from an
    // earlier call.
    dlerror();
    void* sym = dlsym(library, name);
    if (sym == nullptr) {
        const char* e = dlerror();
        t_libraryError = e ? e : (std::string("symbol not found: ") + name);
        SetLastError(win::ERROR_PROC_NOT_FOUND);
    }
    return sym;
}

bool FreeLibrary(LibraryHandle library) {
    if (library == nullptr) {
        SetLastError(win::ERROR_INVALID_HANDLE);
        return false;
    }
    if (dlclose(library) != 0) {
        const char* e = dlerror();
        t_libraryError = e ? e : "dlclose failed";
        SetLastError(win::ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

std::string LastLibraryError() { return t_libraryError; }

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    std::string name = info.dli_fname;
    // Any name that is not absolute, not only an empty one, is replaced by the program's own path.
    if (name.empty() || name[0] != '/') return ProgramPath();  // the main program
    return name;
}

std::string GetTempPath() {
    std::string t = env::Get("TMPDIR").value_or("/tmp");
    while (t.size() > 1 && t.back() == '/') t.pop_back();
    if (t != "/") t += '/';
    return t;
}

bool ShellOpenFolder(std::string_view folder) {
    const std::string program = env::Get("QOR_SHELL_OPEN").value_or("xdg-open");
    const std::string target = NativePath(folder);
    // Started and not waited for: an intermediate child spawns the opener
    // and exits at once, so the opener is adopted by init and never becomes
    // our zombie. The child's exit code carries the spawn result.
    pid_t child = fork();
    if (child < 0) {
        SetLastError(ErrnoToError(errno));
        return false;
    }
    if (child == 0) {
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(target.c_str()), nullptr};
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // Setting the process group to 0 puts the opener in a group of its own, so signals sent to
        // this process's group do not reach it.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        pid_t grandchild;
        int rc = posix_spawnp(&grandchild, program.c_str(), nullptr, &attr, argv, environ);
        // A spawn error keeps its low seven bits with 0x80 set, so a failure never exits with 0.
        // For example, error 2 exits with 0x82, which is masked back to 2 below.
        _exit(rc == 0 ? 0 : (rc & 0x7F) | 0x80);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno == ECHILD) return true;  // a host's SIGCHLD handler reaped it first
        if (errno != EINTR) {
            SetLastError(ErrnoToError(errno));
            return false;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // A child that ended by a signal rather than an exit is reported as ECHILD.
        int err = WIFEXITED(status) ? (WEXITSTATUS(status) & 0x7F) : ECHILD;
        SetLastError(ErrnoToError(err));
        return false;
    }
    return true;
}

NumberFormat GetUserNumberFormat() {
    NumberFormat f;
    const std::string name = env::LocaleName(env::LocaleCategory::Numeric);
    // newlocale builds the numeric category from the environment without changing the process's
    // global locale.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc != static_cast<locale_t>(nullptr)) {
        const char* dec = nl_langinfo_l(RADIXCHAR, loc);
        const char* sep = nl_langinfo_l(THOUSEP, loc);
        // Empty answers leave the NumberFormat's own defaults in place.
        if (dec && *dec) f.decimal = dec;
        if (sep && *sep) f.thousand = sep;
        freelocale(loc);
        // Only a loaded locale other than C or POSIX (names c, posix or c.-prefixed, such as
        // c.utf-8) is trusted as is. The other cases fall through to the language table below.
        if (name != "c" && name != "posix" && name.rfind("c.", 0) != 0) return f;
    }
    // The locale's data are not installed (or it is C): the usual
    // conventions of the language.
    if (name.rfind("ru", 0) == 0 || name.rfind("fr", 0) == 0) {
        f.decimal = ",";
        f.thousand = "\xC2\xA0";  // no-break space
    } else if (name.rfind("de", 0) == 0 || name.rfind("it", 0) == 0 || name.rfind("es", 0) == 0) {
        f.decimal = ",";
        f.thousand = ".";
    } else if (loc == static_cast<locale_t>(nullptr)) {
        f.decimal = ".";
        f.thousand = ",";
    }
    return f;
}

unsigned GetUserDefaultLangID() {
    struct Lang { const char* prefix; unsigned id; };
    static const Lang kLangs[] = {
        {"ja", 0x0411}, {"ru", 0x0419}, {"en", 0x0409}, {"de", 0x0407}, {"fr", 0x040C},
        {"it", 0x0410}, {"es", 0x0C0A}, {"zh", 0x0804}, {"ko", 0x0412}, {"uk", 0x0422},
        {"pl", 0x0415}, {"cs", 0x0405}, {"pt", 0x0416}, {"nl", 0x0413},
    };
    const std::string name = env::LocaleName(env::LocaleCategory::Messages);
    // A prefix matches only at the end of the name or before a non-letter: en_US matches en, but
    // eng does not. The first match in table order wins, and an unknown name gets the same id as
    // the en entry.
    for (const auto& l : kLangs)
        if (name.rfind(l.prefix, 0) == 0 && (name.size() == 2 || !std::isalpha(static_cast<unsigned char>(name[2]))))
            return l.id;
    return 0x0409;
}

}  // namespace qor::platform
