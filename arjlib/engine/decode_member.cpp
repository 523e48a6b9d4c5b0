#include "engine/decode_member.h"

namespace kelt {

DecodeResult DecodeMember(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output) {
    switch (request.method) {
        case 0: return unstore(archive, request, output);
        case 4: return decode_f(archive, request, output);
        default: return decode(archive, request, output);
    }
}

}  // namespace kelt
