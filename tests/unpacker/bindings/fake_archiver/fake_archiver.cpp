// A stand-in common-archiver library for the binding tests. It exports the
// four entries the unpacker calls (and GetVersion) under the prefix
// FAKE_PREFIX, appends one line per call to $FAKE_ARC_LOG, and writes the
// member named by $FAKE_ARC_MEMBER into the destination of the command.
//   FAKE_ARC_MEMBER  first member's stored name (raw bytes); unset: FIRST.TXT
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
    return 0;
}
#endif

FAKE_EXPORT int FAKE_ENTRY(CloseArchive)(void* archive) {
    Log(std::string("CloseArchive handle=") + (archive == &handleToken ? "ok" : "bad"));
    return 0;
}

FAKE_EXPORT int FAKE_PREFIX(uintptr_t owner, const char* commandLine, char* output, uint32_t size) {
    const std::string line = commandLine;
    const auto parts = Quoted(line);
    std::string target;
    if (parts.size() >= 2) target = Native(parts[parts.size() - 2] + parts.back());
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
