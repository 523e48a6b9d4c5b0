// A stand-in common-archiver library for the binding tests. It exports the
// four entries the unpacker calls (and GetVersion, and the member-enumeration
// callback's setter and clearer) under the prefix FAKE_PREFIX, appends one
// line per call to $FAKE_ARC_LOG, and writes the member named by
// $FAKE_ARC_MEMBER into the destination of the command, asking the
// enumeration callback first when one is set.
//   FAKE_ARC_MEMBER  first member's stored name (raw bytes); unset: FIRST.TXT
//   FAKE_ARC_OSTYPE  OS type in the member record (default 0)
//   FAKE_ARC_MODE    mode text in the member record (default empty)
//   FAKE_ARC_LANDED  name the command writes in the destination (default:
//                    the member argument of the command line)
//   FAKE_ARC_RESULT  result of the command entry (default 0)
//   FAKE_ARC_WRITE   "0": the command writes nothing
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define FAKE_CAT2(a, b) a##b
#define FAKE_CAT(a, b) FAKE_CAT2(a, b)
#define FAKE_ENTRY(suffix) FAKE_CAT(FAKE_PREFIX, suffix)
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string Env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

void Log(const std::string& line) {
    const std::string path = Env("FAKE_ARC_LOG", "");
    if (path.empty()) return;
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string Native(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// The texts between pairs of double quotes.
std::vector<std::string> Quoted(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while ((pos = line.find('"', pos)) != std::string::npos) {
        const std::size_t end = line.find('"', pos + 1);
        if (end == std::string::npos) break;
        parts.push_back(line.substr(pos + 1, end - pos - 1));
        pos = end + 1;
    }
    return parts;
}

int handleToken;
int (*enumProc)(void*) = nullptr;

}  // namespace

FAKE_EXPORT int FAKE_ENTRY(GetVersion)() { return 123; }

FAKE_EXPORT void* FAKE_ENTRY(OpenArchive)(uintptr_t owner, const char* path, uint32_t mode) {
    Log("OpenArchive owner=" + std::to_string(owner) + " path=" + path + " mode=" + std::to_string(mode));
    return &handleToken;
}

#ifndef FAKE_OMIT_FINDFIRST
FAKE_EXPORT int FAKE_ENTRY(FindFirst)(void* archive, const char* pattern, void* record) {
    Log(std::string("FindFirst handle=") + (archive == &handleToken ? "ok" : "bad") + " pattern=" + pattern);
    const std::string name = Env("FAKE_ARC_MEMBER", "FIRST.TXT");
    auto* bytes = static_cast<unsigned char*>(record);
    std::memset(bytes, 0xEE, 26);  // fields before the name: not the name
    std::memcpy(bytes + 26, name.data(), std::min<std::size_t>(name.size(), 512));
    bytes[26 + std::min<std::size_t>(name.size(), 512)] = 0;
    const uint32_t osType = uint32_t(std::atoi(Env("FAKE_ARC_OSTYPE", "0").c_str()));
    for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<unsigned char>(osType >> (8 * i));
    const std::string mode = Env("FAKE_ARC_MODE", "");
    std::memset(bytes + 550, 0, 8);
    std::memcpy(bytes + 550, mode.data(), std::min<std::size_t>(mode.size(), 7));
    return 0;
}
#endif

FAKE_EXPORT int FAKE_ENTRY(SetEnumMembersProc)(int (*proc)(void*)) {
    Log("SetEnumMembersProc");
    enumProc = proc;
    return proc ? 1 : 0;
}

FAKE_EXPORT int FAKE_ENTRY(ClearEnumMembersProc)() {
    Log("ClearEnumMembersProc");
    enumProc = nullptr;
    return 1;
}

FAKE_EXPORT int FAKE_ENTRY(CloseArchive)(void* archive) {
    Log(std::string("CloseArchive handle=") + (archive == &handleToken ? "ok" : "bad"));
    return 0;
}

FAKE_EXPORT int FAKE_PREFIX(uintptr_t owner, const char* commandLine, char* output, uint32_t size) {
    const std::string line = commandLine;
    const auto parts = Quoted(line);
    std::string target;
    if (parts.size() >= 2) {
        // Asked first, with the output path in the library's own form.
        std::string output = parts[parts.size() - 2] + Env("FAKE_ARC_LANDED", parts.back().c_str());
        if (enumProc) {
            std::vector<unsigned char> record(1086, 0);
            record[0] = 1086 & 0xFF;
            record[1] = 1086 >> 8;
            record[4] = 5;  // extract
            for (char& c : output)
                if (c == '/') c = '\\';
            std::memcpy(record.data() + 570, output.data(), std::min<std::size_t>(output.size(), 515));
            enumProc(record.data());
        }
        target = Native(output);
    }
    struct stat st {};
    const bool existed = !target.empty() && stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    Log("Command owner=" + std::to_string(owner) + " line=" + line +
        " output=" + (output ? "set" : "null") + " size=" + std::to_string(size) +
        " target=" + (existed ? "existing" : "absent"));
    const int result = std::atoi(Env("FAKE_ARC_RESULT", "0").c_str());
    if (result == 0 && Env("FAKE_ARC_WRITE", "1") != "0" && !target.empty()) {
        if (existed) std::remove(target.c_str());
        if (FILE* f = std::fopen(target.c_str(), "wb")) {
            std::fputs("extracted", f);
            std::fclose(f);
        }
    }
    return result;
}
