// Memory: the input is an archive whose members are extracted into memory
// with KeltExtractMem, into a small and a large buffer (and the small one
// again through the wide form). Each buffer is a heap block of exactly its
// size; the count must stay within it, nothing past the count may change,
// and the small result must be the start of the large one.
#include <cstring>
#include <memory>

#include "host/finding.h"
#include "host/target.h"

using namespace kelt_fuzz;

namespace {

constexpr DWORD kSmall = 100;
constexpr DWORD kLarge = 1u << 20;
constexpr uint8_t kUntouched = 0xA5;

struct Result {
    int rc = 0;
    DWORD count = 0;
    DWORD time = 0;
    WORD attr = 0;
    const uint8_t* data = nullptr;
};

// The buffers live as long as the process (no fresh pages for every input).
uint8_t* Buffer(DWORD size) {
    static std::unique_ptr<uint8_t[]> small(new uint8_t[kSmall]), smallW(new uint8_t[kSmall]), large(new uint8_t[kLarge]);
    static int next = 0;
    uint8_t* b = size == kLarge ? large.get() : (next++ % 2 ? smallW.get() : small.get());
    memset(b, kUntouched, size);
    return b;
}

const uint8_t* Untouched() {
    static std::unique_ptr<uint8_t[]> u = [] {
        std::unique_ptr<uint8_t[]> p(new uint8_t[kLarge]);
        memset(p.get(), kUntouched, kLarge);
        return p;
    }();
    return u.get();
}

template <class F>
Result Extract(Input& in, const char* name, DWORD size, F&& call) {
    Result r;
    uint8_t* data = Buffer(size);
    r.data = data;
    r.rc = in.guarded(name, [&] { return call(data, size, &r.time, &r.attr, &r.count); });
    if (r.count > size) Finding("%s: %u bytes counted in a buffer of %u", name, r.count, size);
    if (memcmp(data + r.count, Untouched(), size - r.count) != 0)
        Finding("%s: bytes changed past the count of %u", name, r.count);
    uint64_t hash = 14695981039346656037ull;
    for (DWORD i = 0; i < r.count; ++i) hash = (hash ^ r.data[i]) * 1099511628211ull;
    in.note(std::string(name) + " = " + std::to_string(r.rc) + " " + std::to_string(r.count) + " " +
            std::to_string(r.time) + " " + std::to_string(r.attr) + " " + std::to_string(hash));
    return r;
}

void Memory(Input& in) {
    const Library& k = Lib();
    const std::string arc = in.archive("ARC.ARJ", std::string_view(reinterpret_cast<const char*>(in.data), in.size));
    const std::string line = Quote(arc);
    const std::u16string wline(line.begin(), line.end());
    auto narrow = [&](uint8_t* b, DWORD n, DWORD* t, WORD* a, DWORD* c) {
        return k.KeltExtractMem(0, line.c_str(), b, n, t, a, c);
    };
    auto wide = [&](uint8_t* b, DWORD n, DWORD* t, WORD* a, DWORD* c) {
        return k.KeltExtractMemW(0, wline.c_str(), b, n, t, a, c);
    };
    Result large = Extract(in, "large", kLarge, narrow);
    Result small = Extract(in, "small", kSmall, narrow);
    Result smallW = Extract(in, "smallW", kSmall, wide);
    const DWORD expect = std::min(kSmall, large.count);
    for (const Result* r : {&small, &smallW}) {
        if (r->count != expect || memcmp(r->data, large.data, expect) != 0)
            Finding("a buffer of %u bytes got %u bytes that are not the first %u of the %u in a large one", kSmall,
                    r->count, expect, large.count);
    }
}

}  // namespace

KELT_FUZZ_TARGET(Memory, nullptr)
