// The stand-in libraries' reading path: the input is an archive of any
// format libarchive reads. It is walked through the handle entries of the
// common archiver API (FindFirst, FindNext and the getters), tested and
// listed through the command entry, and extracted with and without
// folders when its members declare at most 1 MiB together. The file guard
// stops and reports any change outside the destination while the library
// runs, and the scratch folder must hold nothing but the input and the
// destination afterwards.
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Kelt32J.h"
#include "host/file_guard.h"
#include "host/finding.h"

// The exports of tar32.DLL, linked in (the same source, prefix Tar).
extern "C" {
HARC TarOpenArchive(HWND, const char*, DWORD);
int TarCloseArchive(HARC);
int TarFindFirst(HARC, const char*, KeltMemberRecord*);
int TarFindNext(HARC, KeltMemberRecord*);
int TarGetFileName(HARC, char*, int);
int TarGetAttribute(HARC);
DWORD TarGetOriginalSize(HARC);
WORD TarGetDate(HARC);
int Tar(HWND, const char*, char*, DWORD);
BOOL TarGetRunning();
}

namespace kelt_fuzz {

void Finding(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("FINDING: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

}  // namespace kelt_fuzz

namespace {

namespace fs = std::filesystem;
using kelt_fuzz::Finding;

constexpr uint64_t kExtractLimit = 1 << 20;
constexpr int kMembersMax = 10000;

const fs::path& Scratch() {
    static const fs::path dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string t = std::string(base && *base ? base : "/tmp") + "/standins-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) Finding("cannot make a scratch folder under %s", t.c_str());
        // Changes are allowed in the destination only.
        kelt_fuzz::GuardAllow({t + "/dest"});
        return fs::path(t);
    }();
    return dir;
}

void Command(const std::string& line) {
    char output[2048];
    kelt_fuzz::GuardBegin("Tar");
    Tar(0, line.c_str(), output, sizeof output);
    kelt_fuzz::GuardEnd();
    if (std::memchr(output, 0, sizeof output) == nullptr) Finding("output text without an end: %s", line.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path input = Scratch() / "in.arc";
    const fs::path dest = Scratch() / "dest";
    std::error_code ec;
    fs::remove_all(dest, ec);
    fs::create_directories(dest);
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    // The handles: every member once, its getters asked.
    uint64_t declared = 0;
    kelt_fuzz::GuardBegin("TarOpenArchive");
    if (HARC archive = TarOpenArchive(0, input.c_str(), 0)) {
        KeltMemberRecord record;
        int count = 0;
        for (int r = TarFindFirst(archive, "*.*", &record); r == 0 && count < kMembersMax;
             r = TarFindNext(archive, &record), ++count) {
            if (std::memchr(record.szFileName, 0, sizeof record.szFileName) == nullptr)
                Finding("member record name without an end");
            char name[600];
            if (TarGetFileName(archive, name, sizeof name) != 0) Finding("no name for a member just found");
            if (std::strncmp(name, record.szFileName, sizeof record.szFileName - 1) != 0)
                Finding("record and getter disagree on the name %s", name);
            TarGetAttribute(archive);
            TarGetDate(archive);
            const DWORD original = TarGetOriginalSize(archive);
            declared += original == 0xFFFFFFFFu ? kExtractLimit : original;
        }
        TarCloseArchive(archive);
    }
    kelt_fuzz::GuardEnd();

    const std::string arc = "\"" + input.string() + "\"";
    const std::string out = "\"" + dest.string() + "/\"";
    Command("-t " + arc);
    Command("-l " + arc);
    if (declared <= kExtractLimit) {
        Command("-x " + arc + " " + out);
        Command("-x --use-directory=0 " + arc + " " + out);
        Command("e " + arc + " " + out + " \"*\"");
    }
    if (TarGetRunning()) Finding("the library still runs after the input");
    for (const auto& e : fs::directory_iterator(Scratch()))
        if (e.path() != input && e.path() != dest) Finding("%s left outside the destination", e.path().c_str());
    return 0;
}
