// A host program with an upper-case name of at most 8 bytes (VERHOST), so
// that it can stand in the version list: prints what KeltGetVersion tells it.
#include <dlfcn.h>

#include <cstdio>

#include "Kelt32J.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto getVersion = reinterpret_cast<decltype(&KeltGetVersion)>(dlsym(library, "KeltGetVersion"));
    if (!getVersion) return 1;
    std::printf("%u\n", static_cast<unsigned>(getVersion()));
    dlclose(library);
    return 0;
}
