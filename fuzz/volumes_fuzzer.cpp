// Volume sets: the input holds up to three pieces of a set, separated by
// the text "=KELTVOL=" (in the dictionary), written as ARC.ARJ, ARC.A01 and
// ARC.A02. The set is extracted with -v, then tested and listed with -v.
#include <string_view>

#include "host/kelt_host.h"
#include "host/mutator.h"

using namespace kelt_fuzz;

namespace {

constexpr char kSeparatorText[] = "=KELTVOL=";
constexpr std::string_view kSeparator = kSeparatorText;

void Volumes(Input& in) {
    std::string_view rest(reinterpret_cast<const char*>(in.data), in.size);
    std::string first;
    const char* names[] = {"ARC.ARJ", "ARC.A01", "ARC.A02"};
    for (int i = 0; i < 3; ++i) {
        size_t k = i < 2 ? rest.find(kSeparator) : std::string_view::npos;
        std::string path = in.archive(names[i], rest.substr(0, k));
        if (i == 0) first = Quote(path);
        if (k == std::string_view::npos) break;
        rest.remove_prefix(k + kSeparator.size());
    }
    in.command("x " + first + " " + Quote(OutDir()) + " -v -y");
    in.command("t " + first + " -v");
    in.command("l " + first + " -v");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Setup(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return Drive(data, size, Volumes); }

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return MutateArchive(data, size, maxSize, seed, kSeparatorText);
}
