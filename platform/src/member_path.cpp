#include "qor/platform/member_path.h"

#include <vector>

namespace qor::platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view p) {
    return p.size() >= 2 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':';
}

}  // namespace

std::optional<std::string> JoinInsideDestination(std::string_view destination, std::string_view memberPath) {
    // A NUL byte would end the path at the system call, leaving whatever
    // came before it ("..", say) as the last component.
    if (memberPath.find('\0') != std::string_view::npos) return std::nullopt;
    std::string_view p = memberPath;
    if (HasDrive(p)) p.remove_prefix(2);
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = p.size();
        std::string_view comp = p.substr(i, j - i);
        i = j + 1;
        const size_t first = comp.find_first_not_of(' ');
        if (first == std::string_view::npos) continue;  // empty or blanks only
        std::string_view core = comp.substr(first, comp.find_last_not_of(' ') - first + 1);
        if (core.find_first_not_of(". ") != std::string_view::npos) {
            parts.push_back(comp);
        } else if (core == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (core != ".") {
            return std::nullopt;
        }
    }
    if (parts.empty()) return std::nullopt;
    std::string joined(destination);
    if (!joined.empty() && !IsSeparator(joined.back()) && !(joined.size() == 2 && HasDrive(joined)))
        joined.push_back('\\');
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) joined.push_back('\\');
        joined += parts[k];
    }
    if (IsSeparator(memberPath.back())) joined.push_back('\\');
    return joined;
}

}  // namespace qor::platform
