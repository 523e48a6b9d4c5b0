/*
 * Cleans a member's stored relative name and a whole output path component by component with the
 * platform path splitter. Both drop "." and empty components and let ".." remove the last kept one
 * without going above the start. Both reject three-dot components and colons, then rebuild with
 * backslashes through JoinParts, failing past kPathMax.
 */
#include "engine/output_paths.h"

#include <algorithm>
#include <vector>

#include "frame/command_options.h"
#include "qor/platform/path_components.h"
#include "services/path_forms.h"

namespace kelt {

namespace pf = qor::platform;

namespace {

std::string JoinParts(std::string out, const std::vector<std::string>& parts) {
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out.push_back('\\');
        out += parts[k];
    }
    return out;
}

}  // namespace

bool CheckRelativePath(std::string_view name, int level, int maxSpaces, std::string& out) {
    out.clear();
    const pf::SplitPath split = pf::SplitPathComponents(name, pf::kWindowsRoots);
    // Drive and UNC roots are always refused. A single leading separator survives only without the
    // no-root bit, as one backslash at the front of out.
    if (split.root == pf::RootKind::Drive || split.root == pf::RootKind::Unc) return false;
    if (split.root == pf::RootKind::Separator) {
        if (level & PATHCHECK_NO_ROOT) return false;
        out.push_back('\\');
    }
    int blanks = 0;
    for (char c : name) {
        if (c == ' ') {
            // With the base-dir bit and a positive maxSpaces, a run of maxSpaces blanks fails;
            // with maxSpaces 2, "a  b" fails at its second blank.
            if (++blanks >= maxSpaces && (level & PATHCHECK_BASE_DIR) && maxSpaces > 0) return false;
        } else {
            blanks = 0;
        }
        if (c == ':') return false;
    }
    std::vector<std::string> parts;
    bool first = true;
    for (const pf::PathComponent& c : split.components) {
        if (c.kind == pf::ComponentKind::DotDot) {
            if (level & PATHCHECK_NO_DOTDOT) return false;
            // A leading ".." fails under the base-dir bit, and any ".." with nothing kept before
            // it fails, as in "a/../../b".
            if (first && (level & PATHCHECK_BASE_DIR)) return false;
            if (parts.empty()) return false;  // never above the start
            parts.pop_back();
        } else if (pf::IsThreeDots(c.text, pf::ThreeDots::Prefix)) {
            return false;
        } else if (c.kind != pf::ComponentKind::Dot && c.kind != pf::ComponentKind::Empty) {
            parts.emplace_back(c.text);
        }
        first = false;
    }
    out = JoinParts(std::move(out), parts);
    if (split.trailingSeparator && !parts.empty()) out.push_back('\\');
    return out.size() <= kPathMax;
}

bool NormaliseFullPath(std::string_view path, std::string& out) {
    const pf::SplitPath split = pf::SplitPathComponents(path, pf::kWindowsRoots);
    std::string head(split.rootText);
    std::replace(head.begin(), head.end(), '/', '\\');
    std::vector<std::string> parts;
    for (const pf::PathComponent& c : split.components) {
        if (c.text.find_first_of("*?") != std::string_view::npos) {
            // Wildcards end the normalisation: keep the rest as it is.
            std::string rest(path.substr(c.offset));
            std::replace(rest.begin(), rest.end(), '/', '\\');
            parts.push_back(rest);
            break;
        }
        if (c.kind == pf::ComponentKind::DotDot) {
            // A ".." with nothing before it fails here too, so "a\..\..\x" is refused while
            // "a\b\..\x" gives "a\x".
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (pf::IsThreeDots(c.text, pf::ThreeDots::Prefix)) {
            return false;
        } else if (c.kind != pf::ComponentKind::Empty && c.kind != pf::ComponentKind::Dot) {
            if (c.text.find(':') != std::string_view::npos) return false;
            parts.emplace_back(c.text);
        }
    }
    out = JoinParts(std::move(head), parts);
    // An empty result, such as a bare root, also counts as a failure.
    return !parts.empty() && out.size() <= kPathMax;
}

}  // namespace kelt
