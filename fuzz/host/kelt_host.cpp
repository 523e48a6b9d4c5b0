#include "kelt_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "file_guard.h"
#include "finding.h"
#include "fuzz_ui.h"
#include "qor/platform/process.h"

namespace kelt_fuzz {
namespace fs = std::filesystem;


namespace {

// Bounds of one input's work, beyond which the host stops it (a host may
// cancel a member through its owner callback) or calls it a finding.
constexpr uint64_t kMemberCap = 1u << 20;           // members that declare more are skipped
                                                    // (KELT_FUZZ_MEMBER_MB, 0: never)
constexpr uint64_t kInputCap = 8u << 20;            // decoded over an input, then cancel
constexpr uint64_t kNotificationsMax = 1u << 20;    // owner notifications per input
constexpr size_t kOutputSize = 4u << 20;            // output buffer of a command
constexpr size_t kOutputBase = 64u << 10;           // output text of a command: this plus 16 bytes per input byte
constexpr size_t kQuestionsBase = 64;               // questions: this plus one per 8 input bytes

struct Host {
    Library lib;
    std::string root, in, out, tmp, reg;
    std::string startDir;
    std::string savePrefix;
    std::optional<std::string> savedTmp;  // TMPDIR outside the library's calls
    std::shared_ptr<FuzzUi> ui;
    int replayEvery = 4;
    unsigned long inputs = 0;
    std::vector<uint8_t> previous;
    // Per input.
    Input* current = nullptr;
    uint64_t notifications = 0;
    uint64_t memberBytes = 0;  // progress of the member being processed
    uint64_t inputBytes = 0;   // progress of every member of the input
    bool cancelled = false;    // the host cancelled a member of this input
    uint64_t memberCap = kMemberCap;
    uint64_t inputCap = kInputCap;
    std::vector<char> output;
    std::vector<char16_t> wideOutput;
    std::string text;          // the output text of the running command, whole
    size_t textBound = 0;      // its limit
};
Host& H() {
    static Host h;
    return h;
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!ec) return;
    // A folder without write permission (a read-only attribute restored by
    // the library) keeps its entries: open it up and try again.
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec)) chmod(it->path().c_str(), 0700);
    chmod(path.c_str(), 0700);
    fs::remove_all(path, ec);
    if (ec) Finding("cannot clear the scratch folder %s: %s", path.c_str(), ec.message().c_str());
}

void ClearFolder(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) RemoveTree(e.path().string());
}

size_t OpenDescriptors() {
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

bool NulWithin(const char* s, size_t n) { return memchr(s, 0, n) != nullptr; }
bool NulWithin(const char16_t* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] == 0) return true;
    return false;
}

BOOL OwnerProc(HWND, UINT, UINT code, void* record) {
    Host& h = H();
    if (++h.notifications > kNotificationsMax)
        Finding("more than %llu owner notifications for one input", static_cast<unsigned long long>(kNotificationsMax));
    if (!record) return 1;
    KeltNotifyInfo64L n;
    memcpy(&n, record, sizeof n);
    if (!NulWithin(n.szSourceFileName, sizeof n.szSourceFileName) || !NulWithin(n.szDestFileName, sizeof n.szDestFileName) ||
        !NulWithin(n.core.szSourceFileName, sizeof n.core.szSourceFileName) ||
        !NulWithin(n.core.szDestFileName, sizeof n.core.szDestFileName))
        Finding("owner notification %u with a name that has no end within its field", code);
    if (code == KELT_NOTIFY_MEMBER_BEGIN) h.memberBytes = 0;
    if (code != KELT_NOTIFY_PROGRESS) return 1;
    // Should the members decode to more than the host wants over the input
    // after all, it cancels, as any host may.
    if (n.llWriteSize > h.memberBytes) h.inputBytes += n.llWriteSize - h.memberBytes;
    h.memberBytes = n.llWriteSize;
    if (h.memberCap && h.inputBytes > h.inputCap) {
        // The notifications come at times, not at fixed amounts: the amount
        // and what the cancel leaves behind change from run to run.
        if (h.current && !h.cancelled) h.current->note("host cancels");
        h.cancelled = true;
        return 0;
    }
    return 1;
}

// Every text a command adds to its output, as it is added: a command whose
// text grows past the bound is stopped there.
void OutputProc(const char* text, DWORD length, void*) {
    Host& h = H();
    h.text.append(text, length);
    if (h.text.size() > h.textBound)
        Finding("more than %zu bytes of output text for an input of %zu bytes, the last: %.200s", h.textBound,
                h.current ? h.current->size : 0, h.text.c_str() + h.text.size() - std::min<size_t>(h.text.size(), 200));
}

BOOL EnumProc(void* record) {
    Host& h = H();
    KeltMemberInfo64W m;
    memcpy(&m, record, sizeof m);
    if (m.dwStructSize != KELT_ENUM_KIND_64W) Finding("enumeration record of size %u", m.dwStructSize);
    if (!NulWithin(m.szFileName, 516) || !NulWithin(m.szAddFileName, 516))
        Finding("enumeration record with a name that has no end within its field");
    // A member that declares more than the host wants is left out (a valid
    // stream can expand a millionfold, and decoding under the sanitizers
    // runs at a few MB/s): the same decision every run.
    if (m.uCommand != KELT_ENUM_OP_LIST && h.memberCap && m.llOriginalSize > h.memberCap) {
        if (h.current) h.current->note("host skips a member of " + std::to_string(m.llOriginalSize) + " bytes");
        return 0;
    }
    return 1;
}

}  // namespace

void Setup(int argc, char** argv) {
    Host& h = H();
    if (!h.root.empty()) return;
    char buf[4096];
    h.startDir = getcwd(buf, sizeof buf) ? buf : ".";
    // Where libFuzzer saves a crashing input: the input before it goes there too.
    h.savePrefix = h.startDir + "/";
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], "-artifact_prefix=", 17) == 0) h.savePrefix = argv[i] + 17;
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kelt-fuzz-XXXXXX";
    std::vector<char> t(tmpl.begin(), tmpl.end());
    t.push_back(0);
    if (!mkdtemp(t.data())) Finding("cannot make a scratch folder under %s", tmpl.c_str());
    char* real = realpath(t.data(), nullptr);
    h.root = real;
    free(real);
    h.in = h.root + "/in";
    h.out = h.root + "/out";
    h.tmp = h.root + "/tmp";
    h.reg = h.root + "/reg";
    for (const std::string* d : {&h.in, &h.out, &h.tmp, &h.reg}) fs::create_directories(*d);
    atexit([] { RemoveTree(H().root); });
    BeforeFinding([] { RemoveTree(H().root); });

    // Everything the library reads from the environment, fixed.
    setenv("QOR_REGISTRY", (h.reg + "/registry.ini").c_str(), 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    unsetenv("QOR_OEMCP");
    if (const char* r = getenv("KELT_FUZZ_REPLAY")) h.replayEvery = atoi(r);
    if (const char* c = getenv("KELT_FUZZ_MEMBER_MB")) {
        h.memberCap = static_cast<uint64_t>(atoi(c)) << 20;
        h.inputCap = 8 * h.memberCap;
    }

    h.ui = std::make_shared<FuzzUi>();
    qor::platform::InstallUi(h.ui);

    const std::string path = qor::platform::ProgramDirectory() + "somelibs/Kelt32J.DLL";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "kelt-fuzz: cannot load %s: %s\n", path.c_str(), dlerror());
        exit(1);
    }
#define KELT_FUZZ_RESOLVE(name)                                                  \
    h.lib.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));        \
    if (!h.lib.name) {                                                           \
        fprintf(stderr, "kelt-fuzz: %s lacks %s\n", path.c_str(), #name);      \
        exit(1);                                                                 \
    }
    KELT_FUZZ_FUNCTIONS(KELT_FUZZ_RESOLVE)
#undef KELT_FUZZ_RESOLVE
    if (!h.lib.KeltSetOwnerWindowEx64(0, OwnerProc, KELT_NOTIFY_KIND_64L)) Finding("owner callback refused");
    if (!h.lib.KeltSetEnumMembersProc64(EnumProc, KELT_ENUM_KIND_64W)) Finding("enumeration callback refused");
    if (!h.lib.KeltSetOutputProc(OutputProc, nullptr)) Finding("output text procedure refused");

    GuardAllow({h.in, h.out, h.tmp, h.reg});
    h.output.resize(kOutputSize);
    h.wideOutput.resize(kOutputSize / 2);
}

namespace {

// The files of the destination, for the record.
void RecordTree(Input& input, const std::string& folder) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string rel = it->path().string().substr(folder.size());
        if (it->is_directory(ec)) {
            lines.push_back(rel + "/");
            continue;
        }
        uint64_t hash = 14695981039346656037ull;
        std::ifstream f(it->path(), std::ios::binary);
        char buf[65536];
        size_t total = 0;
        while (total < (1u << 20) && f.read(buf, sizeof buf).gcount() > 0) {
            for (std::streamsize i = 0; i < f.gcount(); ++i) hash = (hash ^ static_cast<uint8_t>(buf[i])) * 1099511628211ull;
            total += static_cast<size_t>(f.gcount());
        }
        if (H().cancelled)
            lines.push_back(rel);  // the file of a cancelled member may be partly written
        else
            lines.push_back(rel + " " + std::to_string(it->file_size(ec)) + " " + std::to_string(hash));
    }
    std::sort(lines.begin(), lines.end());
    for (const auto& l : lines) input.note("file " + l);
}

void CheckAfter(Input& input, size_t descriptors) {
    Host& h = H();
    if (h.lib.KeltGetRunning()) Finding("the library still runs after the input (a call or an archive left open)");
    const size_t now = OpenDescriptors();
    if (now != descriptors) Finding("%zu file descriptors open before the input, %zu after", descriptors, now);
    char buf[4096];
    if (!getcwd(buf, sizeof buf) || h.startDir != buf) Finding("the current folder changed to %s", buf);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(h.root, ec)) {
        const std::string p = e.path().string();
        if (p != h.in && p != h.out && p != h.tmp && p != h.reg) Finding("%s left outside the destination", p.c_str());
    }
    for (const auto& e : fs::directory_iterator(h.tmp, ec))
        Finding("temporary file %s left behind", e.path().c_str());
    RecordTree(input, h.out + "/");
}

std::string RunOnce(const uint8_t* data, size_t size, void (*body)(Input&)) {
    Host& h = H();
    ClearFolder(h.in);
    RemoveTree(h.out);
    fs::create_directory(h.out);
    ClearFolder(h.tmp);
    const size_t descriptors = OpenDescriptors();
    Input input{data, size, {}};
    h.current = &input;
    h.notifications = 0;
    h.memberBytes = 0;
    h.inputBytes = 0;
    h.cancelled = false;
    h.text.clear();  // the archive calls write error reports into the output text too
    h.textBound = kOutputBase + 16 * size;
    h.ui->reset(kQuestionsBase + size / 8, &input.record);
    body(input);
    CheckAfter(input, descriptors);
    h.ui->reset(0, nullptr);
    h.current = nullptr;
    return std::move(input.record);
}

void CompareRecords(const std::string& a, const std::string& b) {
    if (a == b) return;
    Host& h = H();
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    size_t line = a.rfind('\n', i == 0 ? 0 : i - 1);
    line = line == std::string::npos ? 0 : line + 1;
    // Both records beside it, for a closer look.
    std::ofstream(h.savePrefix + "record-first") << a;
    std::ofstream(h.savePrefix + "record-second") << b;
    const std::string saved = h.savePrefix + "previous-input";
    std::ofstream(saved, std::ios::binary).write(reinterpret_cast<const char*>(h.previous.data()),
                                                 static_cast<std::streamsize>(h.previous.size()));
    Finding("the same input gave another record when run again (the input before it is saved as %s, the two\n"
            "records as %srecord-first and -second):\n"
            "first:  %.300s\nsecond: %.300s",
            saved.c_str(), h.savePrefix.c_str(), a.substr(line, a.find('\n', i) - line).c_str(),
            b.substr(line, b.find('\n', i) - line).c_str());
}

}  // namespace

const Library& Lib() { return H().lib; }
const std::string& InDir() {
    static const std::string s = H().in + "/";
    return s;
}
const std::string& OutDir() {
    static const std::string s = H().out + "/";
    return s;
}

// The library's temporary folder is the scratch one only during its calls:
// libFuzzer keeps its own files in the folder it was started with.
void GuardBeginCall(const char* what) {
    Host& h = H();
    const char* t = getenv("TMPDIR");
    h.savedTmp = t ? std::optional<std::string>(t) : std::nullopt;
    setenv("TMPDIR", h.tmp.c_str(), 1);
    GuardBegin(what);
}
void GuardEndCall() {
    GuardEnd();
    Host& h = H();
    if (h.savedTmp)
        setenv("TMPDIR", h.savedTmp->c_str(), 1);
    else
        unsetenv("TMPDIR");
}

std::string Quote(const std::string& path) { return "\"" + path + "\""; }

std::string Input::archive(const std::string& name, std::string_view bytes) {
    const std::string path = InDir() + name;
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) Finding("cannot write %s", path.c_str());
    // A fixed time: the archive's time shows in listings and getters.
    const struct timespec times[2] = {{1704164646, 0}, {1704164646, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) Finding("cannot set the time of %s", path.c_str());
    return path;
}

int Input::command(const std::string& line, bool wide) {
    Host& h = H();
    h.text.clear();
    int rc;
    if (wide) {
        std::u16string w(line.begin(), line.end());
        h.wideOutput[0] = 0;
        rc = guarded(line.c_str(), [&] {
            return h.lib.KeltW(0, w.c_str(), h.wideOutput.data(), static_cast<DWORD>(h.wideOutput.size()));
        });
        if (std::find(h.wideOutput.begin(), h.wideOutput.end(), u'\0') == h.wideOutput.end())
            Finding("%s: output text without an end", line.c_str());
    } else {
        h.output[0] = 0;
        rc = guarded(line.c_str(), [&] {
            return h.lib.Kelt(0, line.c_str(), h.output.data(), static_cast<DWORD>(h.output.size()));
        });
        if (strnlen(h.output.data(), h.output.size()) == h.output.size())
            Finding("%s: output text without an end", line.c_str());
    }
    KeltCommandFailures failures{};
    h.lib.KeltGetCommandFailures(&failures);
    note("> " + line);
    record += h.text;
    note("= " + std::to_string(rc) + " failed " + std::to_string(failures.dwMembers) + " " +
         std::to_string(failures.dwPatterns) + " " + std::to_string(failures.dwArguments));
    return rc;
}

int Drive(const uint8_t* data, size_t size, void (*body)(Input&)) {
    Host& h = H();
    if (h.root.empty()) Setup(0, nullptr);
    const bool replay = h.replayEvery > 0 && ++h.inputs % static_cast<unsigned long>(h.replayEvery) == 0;
    std::string first = RunOnce(data, size, body);
    if (replay) CompareRecords(first, RunOnce(data, size, body));
    h.previous.assign(data, data + size);
    return 0;
}

}  // namespace kelt_fuzz
