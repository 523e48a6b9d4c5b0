// The registry file: read whole on every call, changed under an exclusive
// lock on a companion lock file, and replaced atomically (temporary file in
// the same folder, fsync, rename, fsync of the folder).
#include "qor/platform/registry.h"
#include "qor/platform/win_errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <functional>

#include "env.h"
#include "qor/platform/fs.h"
#include "registry_format.h"

namespace qor::platform::registry {
namespace {

using detail::Document;
using detail::NormalizeKey;
using detail::Value;

// For example, /a/b gives /a, /a gives /, and a name without a slash gives the current folder.
std::string Folder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Parents are created first, recursively, with mode 0700. EEXIST counts as success so that a
// folder made by another process in the meantime is not an error. An existing non-directory fails.
bool MakeFolders(const std::string& folder) {
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = Folder(folder);
    if (parent != folder && !MakeFolders(parent)) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The file's contents; an absent file is an empty document.
bool ReadFile(const std::string& path, std::string& text) {
    // Cleared first so a missing file leaves an empty text rather than a caller's leftovers.
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        SetLastError(ErrnoToError(errno));
        return false;
    }
    char buf[65536];
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastError(ErrnoToError(errno));
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

// Readers never report failure. A missing file gives an empty document.
Document Load() {
    std::string text;
    ReadFile(FilePath(), text);
    return detail::Parse(text);
}

// Partial writes continue from where they stopped. On failure errno is left for the caller.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Temporary files of writers that died before their rename: named after
// the file plus six characters of mkstemp. Called with the lock held, so no
// living writer owns one.
void RemoveStaleTemporaries(const std::string& folder, const std::string& path) {
    // The base is the file name plus a dot, such as registry.ini. for temporaries like
    // registry.ini.Ab12Cd. The lock file's four-character suffix never matches the six-character
    // pattern.
    const std::string base = path.substr(path.rfind('/') + 1) + ".";
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != base.size() + 6 || name.compare(0, base.size(), base) != 0) continue;
        bool tmp = true;
        for (size_t i = base.size(); i < name.size(); ++i)
            tmp = tmp && std::isalnum(static_cast<unsigned char>(name[i]));
        if (tmp) unlinkat(dirfd(d), name.c_str(), 0);
    }
    closedir(d);
}

// Read, change and replace the file while holding the lock, so that two
// processes changing different values both keep their change.
bool Modify(const std::function<void(Document&)>& change) {
    const std::string path = FilePath();
    const std::string folder = Folder(path);
    if (!MakeFolders(folder)) {
        // errno can be 0 when an existing non-directory blocked the folder, so ENOTDIR stands in.
        SetLastError(ErrnoToError(errno ? errno : ENOTDIR));
        return false;
    }
    const std::string lockPath = path + ".lock";
    // The lock lives on a separate file because the registry file itself is replaced by rename. A
    // lock on the old file would not be seen by processes opening the new one.
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        SetLastError(ErrnoToError(errno));
        return false;
    }
    while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    bool ok = false;
    std::string text;
    RemoveStaleTemporaries(folder, path);
    // When the file cannot be read nothing is written and ok stays false, so an unreadable file is
    // never overwritten with only this change.
    if (ReadFile(path, text)) {
        Document doc = detail::Parse(text);
        change(doc);
        const std::string data = detail::Serialize(doc);
        // Creating the temporary in the same folder keeps the rename on one file system. The six X
        // characters become the suffix that RemoveStaleTemporaries looks for.
        std::string tmp = path + ".XXXXXX";
        int fd = mkostemp(tmp.data(), O_CLOEXEC);
        if (fd < 0) {
            SetLastError(ErrnoToError(errno));
        } else {
            // The data are synced before the rename so the name never points at unwritten content.
            // errno is saved because close may change it.
            bool written = WriteAll(fd, data) && fsync(fd) == 0;
            int err = errno;
            close(fd);
            if (written && rename(tmp.c_str(), path.c_str()) == 0) {
                // Syncing the folder makes the rename itself durable. Its failure does not undo
                // the change already in place.
                int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (dirFd >= 0) {
                    fsync(dirFd);
                    close(dirFd);
                }
                ok = true;
            } else {
                // When writing succeeded, the failure was the rename, so its errno replaces the
                // saved one. The temporary is removed in both cases.
                if (written) err = errno;
                SetLastError(ErrnoToError(err));
                unlink(tmp.c_str());
            }
        }
    }
    flock(lockFd, LOCK_UN);
    close(lockFd);
    return ok;
}

Value MakeDword(std::string_view name, uint32_t v) {
    Value x;
    x.type = Value::Dword;
    x.name = std::string(name);
    x.dword = v;
    return x;
}

Value MakeString(std::string_view name, std::string_view v) {
    Value x;
    x.type = Value::String;
    x.name = std::string(name);
    x.bytes = std::string(v);
    return x;
}

Value MakeBinary(std::string_view name, const std::vector<uint8_t>& v) {
    Value x;
    x.type = Value::Binary;
    x.name = std::string(name);
    x.bytes.assign(v.begin(), v.end());
    return x;
}

bool Set(std::string_view key, Value v) {
    const std::string k = NormalizeKey(key);
    return Modify([&](Document& doc) { doc.set(k, std::move(v)); });
}

}  // namespace

// QOR_REGISTRY overrides the path. Otherwise the base is XDG_CONFIG_HOME, then HOME plus /.config,
// then /tmp; HOME=/home/u gives /home/u/.config/qor/registry.ini.
std::string FilePath() {
    if (auto p = env::Get("QOR_REGISTRY")) return NativePath(*p);
    std::string base;
    if (auto x = env::Get("XDG_CONFIG_HOME")) {
        base = *x;
    } else if (auto h = env::Get("HOME")) {
        base = *h + "/.config";
    } else {
        base = "/tmp";
    }
    return base + "/qor/registry.ini";
}

std::optional<uint32_t> GetDword(std::string_view key, std::string_view name) {
    // Each call reads and parses the whole file again. A value stored with another type reads as
    // absent.
    Document doc = Load();
    const Value* v = doc.findValue(NormalizeKey(key), name);
    if (!v || v->type != Value::Dword) return std::nullopt;
    return v->dword;
}

std::optional<std::string> GetString(std::string_view key, std::string_view name) {
    Document doc = Load();
    const Value* v = doc.findValue(NormalizeKey(key), name);
    if (!v || v->type != Value::String) return std::nullopt;
    return v->bytes;
}

std::optional<std::vector<uint8_t>> GetBinary(std::string_view key, std::string_view name) {
    Document doc = Load();
    const Value* v = doc.findValue(NormalizeKey(key), name);
    if (!v || v->type != Value::Binary) return std::nullopt;
    return std::vector<uint8_t>(v->bytes.begin(), v->bytes.end());
}

std::vector<std::string> ValueNames(std::string_view key) {
    Document doc = Load();
    std::vector<std::string> names;
    // Names come in stored order and spelling. The list is empty when the key is absent.
    if (const auto* k = doc.find(NormalizeKey(key)))
        for (const auto& v : k->values) names.push_back(v.name);
    return names;
}

bool KeyExists(std::string_view key) { return Load().keyExists(NormalizeKey(key)); }

bool SetDword(std::string_view key, std::string_view name, uint32_t value) {
    return Set(key, MakeDword(name, value));
}

bool SetString(std::string_view key, std::string_view name, std::string_view value) {
    return Set(key, MakeString(name, value));
}

bool SetBinary(std::string_view key, std::string_view name, const std::vector<uint8_t>& value) {
    return Set(key, MakeBinary(name, value));
}

bool DeleteValue(std::string_view key, std::string_view name) {
    const std::string k = NormalizeKey(key);
    bool found = false;
    // A failed Modify keeps its own error code, while a missing value is reported as
    // ERROR_FILE_NOT_FOUND. The file is rewritten even when nothing was erased.
    if (!Modify([&](Document& doc) { found = doc.eraseValue(k, name); })) return false;
    if (!found) SetLastError(win::ERROR_FILE_NOT_FOUND);
    return found;
}

bool DeleteKey(std::string_view key) {
    const std::string k = NormalizeKey(key);
    // A path that normalizes to empty, such as / or \\, is refused.
    if (k.empty()) {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    bool found = false;
    if (!Modify([&](Document& doc) { found = doc.eraseKey(k); })) return false;
    if (!found) SetLastError(win::ERROR_FILE_NOT_FOUND);
    return found;
}

// Queued changes are kept in call order, so a later change to the same value wins at commit.
struct Batch::Impl {
    std::vector<std::pair<std::string, Value>> changes;
};

Batch::Batch() : impl_(new Impl) {}
Batch::~Batch() { delete impl_; }

void Batch::setDword(std::string_view key, std::string_view name, uint32_t value) {
    impl_->changes.emplace_back(NormalizeKey(key), MakeDword(name, value));
}

void Batch::setString(std::string_view key, std::string_view name, std::string_view value) {
    impl_->changes.emplace_back(NormalizeKey(key), MakeString(name, value));
}

void Batch::setBinary(std::string_view key, std::string_view name, const std::vector<uint8_t>& value) {
    impl_->changes.emplace_back(NormalizeKey(key), MakeBinary(name, value));
}

// All changes are applied under a single lock and a single rewrite. They are copied rather than
// moved, so on failure the queue stays intact for another commit.
bool Batch::commit() {
    bool ok = Modify([&](Document& doc) {
        for (auto& [k, v] : impl_->changes) doc.set(k, v);
    });
    if (ok) impl_->changes.clear();
    return ok;
}

}  // namespace qor::platform::registry
