#include "bindings/arj_member_name.h"

#include "qor/platform/codepage.h"

namespace qor::bindings {
namespace {

// OS types of hosts that store names in the OEM code page: MS-DOS, and
// Windows 95 as later archiver versions report it.
bool IsDosLikeOsType(uint32_t osType) { return osType == 0 || osType == 19; }

bool IsUtf8(std::string_view text) { return platform::Utf8ToUtf16(text).has_value(); }

}  // namespace

std::string FileNamePart(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string MemberNameToUtf8(std::string_view name, uint32_t osType) {
    if (!IsDosLikeOsType(osType) && IsUtf8(name)) return std::string(name);
    return platform::OemToUtf8(name).value_or(std::string(name));
}

}  // namespace qor::bindings
