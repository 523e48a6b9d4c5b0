// Volume sets: the input holds up to three pieces of a set, separated by
// the text "=KELTVOL=" (in the dictionary), written as ARC.ARJ, ARC.A01 and
// ARC.A02. The set is extracted with -v, then tested and listed with -v.
#include <string_view>

#include "host/target.h"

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

KELT_FUZZ_TARGET(Volumes, kSeparatorText)
