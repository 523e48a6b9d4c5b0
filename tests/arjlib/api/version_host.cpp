// A host program with an upper-case name of at most 8 bytes, built as
// VERHOST and as GV, so that it can stand in the version and old-log lists.
// With one argument (the library) it prints what KeltGetVersion tells it;
// with a command line as the second argument it runs Kelt and prints the
// output text with CR and LF written as \r and \n.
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
    if (argc == 2) {
        auto getVersion = reinterpret_cast<decltype(&KeltGetVersion)>(dlsym(library, "KeltGetVersion"));
        if (!getVersion) return 1;
        std::printf("%u\n", static_cast<unsigned>(getVersion()));
    } else {
        auto kelt = reinterpret_cast<decltype(&Kelt)>(dlsym(library, "Kelt"));
        if (!kelt) return 1;
        static char output[4096];
        int rc = kelt(0, argv[2], output, sizeof output);
        std::printf("%d ", rc);
        for (const char* p = output; *p; ++p) {
            if (*p == '\r')
                std::fputs("\\r", stdout);
            else if (*p == '\n')
                std::fputs("\\n", stdout);
            else
                std::fputc(*p, stdout);
        }
        std::fputc('\n', stdout);
    }
    dlclose(library);
    return 0;
}
