/*
 * Maps a stored member to its decoder: the request copies the method and sizes, and DecodeMember
 * dispatches on the method.
 */
#include "engine/decode_member.h"

#include "engine/member_view.h"
#include "frame/errors.h"
#include "frame/fatal.h"

namespace kelt {

DecodeRequest DecodeRequestFor(const MemberView& member) {
    DecodeRequest req;
    req.method = member.method;
    req.compressedSize = member.compressedSize;
    req.originalSize = member.originalSize;
    return req;
}

DecodeResult DecodeMember(ArchiveStream& archive, const DecodeRequest& request, DecodeOutput& output) {
    // Methods 1 to 3 share one decoder; any method outside 0 to 4 raises ERROR_METHOD.
    switch (request.method) {
        case 0: return unstore(archive, request, output);
        case 1:
        case 2:
        case 3: return decode(archive, request, output);
        case 4: return decode_f(archive, request, output);
        default: Fatal(ERROR_METHOD, "decode");
    }
}

}  // namespace kelt
