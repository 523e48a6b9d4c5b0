#pragma once
// A host of the ARJ library as any program would be: it knows only the
// public header, loads the shared object by path and resolves its names.
// Also the fixtures' MANIFEST, and small helpers to make and patch test
// archives.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Kelt32J.h"
#include "testutil/arj_manifest.h"
#include "testutil/requirement.h"

namespace kelt_host {

namespace fs = std::filesystem;

// The library's functions used by the tests, resolved by name.
#define KELT_HOST_FUNCTIONS(X)                                                                         \
    X(Kelt) X(KeltGetLastError) X(KeltGetRunning) X(KeltCheckArchive) X(KeltGetFileCount)             \
    X(KeltOpenArchive) X(KeltOpenArchiveW) X(KeltOpenArchive2) X(KeltCloseArchive) X(KeltFindFirst)     \
    X(KeltFindFirstW) X(KeltFindNext) X(KeltFindNextW) X(KeltGetArcFileName) X(KeltGetArcFileNameW)     \
    X(KeltGetArcFileSize) X(KeltGetArcFileSizeEx) X(KeltGetArcOriginalSize) X(KeltGetArcOriginalSizeEx) \
    X(KeltGetArcCompressedSize) X(KeltGetArcCompressedSizeEx) X(KeltGetArcRatio) X(KeltGetArcDate)      \
    X(KeltGetArcTime) X(KeltGetArcOSType) X(KeltIsSFXFile) X(KeltGetArcReadSize)                        \
    X(KeltGetArcReadSizeEx) X(KeltGetArcWriteTimeEx) X(KeltGetFileName) X(KeltGetFileNameW)             \
    X(KeltGetMethod) X(KeltGetMethodW) X(KeltGetOriginalSize) X(KeltGetOriginalSizeEx)                  \
    X(KeltGetCompressedSize) X(KeltGetRatio) X(KeltGetDate) X(KeltGetTime) X(KeltGetWriteTime)          \
    X(KeltGetAccessTime) X(KeltGetCreateTime) X(KeltGetWriteTimeEx) X(KeltGetCRC) X(KeltGetAttribute)  \
    X(KeltGetOSType) X(KeltExtractMem) X(KeltExtractMemW) X(KeltCompressMem) X(KeltCompressMemW)

struct Library {
    void* handle = nullptr;
    std::string error;
#define KELT_HOST_SLOT(name) decltype(&::name) name = nullptr;
    KELT_HOST_FUNCTIONS(KELT_HOST_SLOT)
#undef KELT_HOST_SLOT
};

inline fs::path TestRoot() {
    fs::path root = fs::path(QOR_TEST_TMP) / "arj_api";
    fs::create_directories(root);
    return root;
}

// A fresh folder under the build's test folder.
inline fs::path TempDir(const std::string& name) {
    std::string tmpl = (TestRoot() / (name + "-XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return {};
    return fs::path(buf.data());
}

// Loads the library once per process. The settings it reads at load come
// from an empty registry file of the test's own, unless the caller pointed
// QOR_REGISTRY elsewhere first.
inline Library& Load() {
    static Library lib = [] {
        Library l;
        if (!getenv("QOR_REGISTRY")) {
            fs::path reg = TempDir("registry") / "registry.ini";
            setenv("QOR_REGISTRY", reg.c_str(), 1);
        }
        fs::path path = fs::path(QOR_BIN_DIR) / "somelibs" / "Kelt32J.DLL";
        l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* e = dlerror();
            l.error = e ? e : "dlopen failed";
            return l;
        }
#define KELT_HOST_RESOLVE(name)                                                  \
    l.name = reinterpret_cast<decltype(&::name)>(dlsym(l.handle, #name));       \
    if (!l.name && l.error.empty()) l.error = std::string("missing ") + #name;
        KELT_HOST_FUNCTIONS(KELT_HOST_RESOLVE)
#undef KELT_HOST_RESOLVE
        return l;
    }();
    return lib;
}

#define KELT_HOST_LOAD(lib)                                                     \
    kelt_host::Library& lib = kelt_host::Load();                                \
    ASSERT_NE(lib.handle, nullptr) << lib.error;                                \
    ASSERT_TRUE(lib.error.empty()) << lib.error

using arj_manifest::ArjFixtures;
using arj_manifest::ManifestByArchive;
using arj_manifest::ManifestRow;
using arj_manifest::ReadManifest;

#define KELT_HOST_REQUIRE_FIXTURES()                                               \
    QOR_REQUIRE(std::filesystem::exists(kelt_host::ArjFixtures() / "MANIFEST.tsv"), \
                "ARJ fixtures not found at " << kelt_host::ArjFixtures())

// Base of the fixtures that use the loaded library on the fixtures: skips
// without them (fails under CI), fails when the library does not load.
class LoadedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELT_HOST_REQUIRE_FIXTURES();
        KELT_HOST_LOAD(lib);
        lib_ = &lib;
    }
    // True when SetUp skipped or failed: a derived SetUp returns then.
    bool NotLoaded() const { return lib_ == nullptr; }
    Library* lib_ = nullptr;
};

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& data) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

inline uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

// Where the headers of a plain archive (no prefix) lie: offset of each
// header's id, main header first. Member data is passed over by its
// compressed size.
inline std::vector<size_t> HeaderOffsets(const std::vector<uint8_t>& a) {
    std::vector<size_t> out;
    size_t pos = 0;
    bool main = true;
    while (pos + 4 <= a.size() && Le16(&a[pos]) == 0xEA60) {
        size_t size = Le16(&a[pos + 2]);
        if (size == 0) break;
        out.push_back(pos);
        size_t next = pos + 4 + size + 4;
        while (next + 2 <= a.size()) {
            size_t ext = Le16(&a[next]);
            next += 2;
            if (ext == 0) break;
            next += ext + 4;
        }
        if (!main) next += Le32(&a[pos + 4 + 12]);
        main = false;
        pos = next;
    }
    return out;
}

// Basic header byte `field` of the header at `offset`: set, and the
// header's CRC made right again.
inline void PatchHeader(std::vector<uint8_t>& a, size_t offset, size_t field, uint8_t value) {
    size_t size = Le16(&a[offset + 2]);
    uint8_t* basic = &a[offset + 4];
    basic[field] = value;
    uint32_t crc = Crc32(basic, size);
    for (int i = 0; i < 4; ++i) basic[size + i] = uint8_t(crc >> (8 * i));
}

// Runs the arj archiver in `dir`; false when it is missing or fails.
inline bool RunArj(const fs::path& dir, const std::string& args) {
    std::string cmd = "cd '" + dir.string() + "' && arj " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}
inline bool HaveArj() { return std::system("command -v arj >/dev/null 2>&1") == 0; }

#define KELT_HOST_REQUIRE_ARJ() QOR_REQUIRE(kelt_host::HaveArj(), "the arj archiver is not installed")

// NUL-terminated UTF-16 to a std::u16string.
inline std::u16string Wide(const char16_t* s, size_t cap) {
    size_t n = 0;
    while (n < cap && s[n]) ++n;
    return std::u16string(s, n);
}

}  // namespace kelt_host
