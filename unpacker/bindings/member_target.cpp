/*
 * Decides whether archive member names may land under the destination, by joining them against an
 * empty base through the platform path code.
 */
#include "bindings/member_target.h"

#include <cstring>

#include "qor/platform/member_path.h"

namespace qor::bindings {

std::optional<std::string> ContainedMemberName(std::string_view stored) {
    if (stored.empty()) return std::nullopt;
    return platform::JoinInsideDestination("", stored);
}

bool LeadsBelowDestination(std::string_view stored) {
    const auto contained = ContainedMemberName(stored);
    // Any change made to stay contained, such as a resolved "..", a removed root or a dropped
    // character, changes the text. The loop forgives only '/' against '\'. The length test keeps
    // it in range.
    if (!contained || contained->size() != stored.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i] == '/' ? '\\' : stored[i];
        if (c != (*contained)[i]) return false;
    }
    return true;
}

bool IsFolderOrLinkHeader(std::string_view name, uint32_t attributes) {
    constexpr uint32_t kFolder = 0x10, kLink = 0x400;
    return (!name.empty() && (name.back() == '\\' || name.back() == '/')) || (attributes & (kFolder | kLink)) != 0;
}

std::string FieldText(const char* field, std::size_t size) {
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

}  // namespace qor::bindings
