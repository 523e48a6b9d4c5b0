#include "qor/platform/member_path.h"

#include <vector>

#include "qor/platform/path_components.h"

namespace qor::platform {

std::optional<std::string> JoinInsideDestination(std::string_view destination, std::string_view memberPath) {
    // A NUL byte would end the path at the system call, leaving whatever
    // came before it ("..", say) as the last component.
    if (memberPath.find('\0') != std::string_view::npos) return std::nullopt;
    // Only a drive is a root here; every other root form is made of
    // separators and names, which lead into the destination.
    const SplitPath split = SplitPathComponents(memberPath, kDriveRoot);
    std::vector<std::string_view> parts;
    for (const PathComponent& c : split.components) {
        switch (ClassifyComponent(TrimBlanks(c.text))) {
            case ComponentKind::Empty:  // also blanks alone
            case ComponentKind::Dot:
                break;
            case ComponentKind::DotDot:
                if (parts.empty()) return std::nullopt;
                parts.pop_back();
                break;
            case ComponentKind::DotsAndBlanks:
                return std::nullopt;
            case ComponentKind::Normal:
                parts.push_back(c.text);
                break;
        }
    }
    if (parts.empty()) return std::nullopt;
    std::string joined(destination);
    if (!joined.empty() && !IsSeparator(joined.back()) && !(joined.size() == 2 && HasDriveLetter(joined)))
        joined.push_back('\\');
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) joined.push_back('\\');
        joined += parts[k];
    }
    if (split.trailingSeparator) joined.push_back('\\');
    return joined;
}

}  // namespace qor::platform
