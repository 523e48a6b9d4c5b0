/*
 * Finds the root prefix of a path and splits the rest into classified components. RootLength tries
 * the root forms allowed by the forms mask in a fixed order (drive, device, UNC, then a single
 * separator), and the first match wins. SplitPathComponents cuts the text after that root at
 * separators and records each piece with its kind and its offset in the path. Components are
 * string_views into the caller's text, so that text must outlive the result.
 */
#include "qor/platform/path_components.h"

namespace qor::platform {
namespace {

bool IsDevicePrefix(std::string_view p) {
    return p.size() >= 4 && IsSeparator(p[0]) && IsSeparator(p[1]) && (p[2] == '.' || p[2] == '?') &&
           IsSeparator(p[3]);
}

}  // namespace

// Returns the index just past the share name, or 0 when the server or share name is empty or the
// share is missing. For \\srv\share\x the server ends at 5, the share starts at 6 and the result
// is 11.
size_t UncPrefixLength(std::string_view p) {
    if (p.size() < 3 || !IsSeparator(p[0]) || !IsSeparator(p[1])) return 0;
    size_t i = 2;
    while (i < p.size() && !IsSeparator(p[i])) ++i;
    if (i == 2 || i >= p.size()) return 0;
    const size_t share = ++i;
    while (i < p.size() && !IsSeparator(p[i])) ++i;
    return i == share ? 0 : i;
}

ComponentKind ClassifyComponent(std::string_view c) {
    if (c.empty()) return ComponentKind::Empty;
    if (c == ".") return ComponentKind::Dot;
    if (c == "..") return ComponentKind::DotDot;
    if (c.find_first_not_of(". ") == std::string_view::npos) return ComponentKind::DotsAndBlanks;
    return ComponentKind::Normal;
}

std::string_view TrimBlanks(std::string_view c) {
    const size_t first = c.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return c.substr(first, c.find_last_not_of(' ') - first + 1);
}

size_t RootLength(std::string_view p, unsigned forms, RootKind* kind) {
    RootKind k = RootKind::None;
    size_t length = 0;
    if ((forms & kDriveRoot) && HasDriveLetter(p)) {
        k = RootKind::Drive;
        length = p.size() > 2 && IsSeparator(p[2]) ? 3 : 2;
    } else if ((forms & kDeviceRoot) && IsDevicePrefix(p)) {
        k = RootKind::Device;
        length = 4;
    } else if (const size_t unc = (forms & kUncRoot) ? UncPrefixLength(p) : 0) {
        k = RootKind::Unc;
        // The separator after the share joins the root when there is one: \\srv\share\x gives 12,
        // while \\srv\share gives 10.
        length = unc < p.size() ? unc + 1 : unc;
    } else if ((forms & kSeparatorRoot) && !p.empty() && IsSeparator(p[0])) {
        k = RootKind::Separator;
        length = 1;
    }
    if (kind) *kind = k;
    return length;
}

SplitPath SplitPathComponents(std::string_view path, unsigned forms) {
    SplitPath split;
    const size_t root = RootLength(path, forms, &split.root);
    split.rootText = path.substr(0, root);
    split.trailingSeparator = path.size() > root && IsSeparator(path.back());
    const size_t end = split.trailingSeparator ? path.size() - 1 : path.size();
    size_t i = root;
    // The second clause adds one empty last component when separators repeat before a trailing
    // one. For example, a// gives a and an empty name at offset 2, while a/ gives only a.
    while (i < end || (i == end && i > root && IsSeparator(path[i - 1]))) {
        size_t j = i;
        while (j < end && !IsSeparator(path[j])) ++j;
        const std::string_view text = path.substr(i, j - i);
        split.components.push_back({text, ClassifyComponent(text), i});
        i = j + 1;
    }
    return split;
}

}  // namespace qor::platform
