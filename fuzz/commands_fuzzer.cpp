// Commands: the input is an archive file. It is extracted into a fresh
// folder, tested and listed through the command entry, as a host runs the
// library. The last byte picks how the extraction is asked for (an archive
// ends in its end marker, so seeds take the first way):
//   0: x, questions answered by their defaults   1: x -y (yes to all)
//   2: x -hm -jf2 (no questions, keep leading separators)
//   3: e -y -jf (no folders, keep drives and shares), through KeltW
#include "host/target.h"

using namespace kelt_fuzz;

namespace {

void Commands(Input& in) {
    const std::string arc = Quote(in.archive("ARC.ARJ", std::string_view(reinterpret_cast<const char*>(in.data), in.size)));
    const std::string out = Quote(OutDir());
    const int way = in.size ? in.data[in.size - 1] & 3 : 0;
    switch (way) {
        case 0: in.command("x " + arc + " " + out); break;
        case 1: in.command("x " + arc + " " + out + " -y"); break;
        case 2: in.command("x " + arc + " " + out + " -hm -jf2"); break;
        default: in.command("e " + arc + " " + out + " -y -jf", true); break;
    }
    in.command("t " + arc);
    in.command("l " + arc);
    in.command("vv " + arc);
}

}  // namespace

KELT_FUZZ_TARGET(Commands, nullptr)
