#include "engine/output_paths.h"

#include <algorithm>
#include <vector>

#include "frame/command_options.h"
#include "services/path_forms.h"

namespace kelt {

bool CheckRelativePath(std::string_view name, int level, int maxSpaces, std::string& out) {
    out.clear();
    if (HasDrive(name) || UncPrefixLength(name) > 0) return false;
    if (!name.empty() && IsSeparator(name[0])) {
        if (level & PATHCHECK_NO_ROOT) return false;
        out.push_back('\\');
        name.remove_prefix(1);
    }
    std::vector<std::string> parts;
    size_t i = 0;
    bool first = true;
    int blanks = 0;
    for (char c : name) {
        if (c == ' ') {
            if (++blanks >= maxSpaces && (level & PATHCHECK_BASE_DIR) && maxSpaces > 0) return false;
        } else {
            blanks = 0;
        }
        if (c == ':') return false;
    }
    while (i <= name.size()) {
        size_t j = name.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = name.size();
        std::string_view comp = name.substr(i, j - i);
        if (comp == "..") {
            if (level & PATHCHECK_NO_DOTDOT) return false;
            if (first && (level & PATHCHECK_BASE_DIR)) return false;
            if (parts.empty()) return false;  // never above the start
            parts.pop_back();
        } else if (comp.substr(0, 3) == "...") {
            return false;
        } else if (comp == "." || comp.empty()) {
            // dropped
        } else {
            parts.emplace_back(comp);
        }
        first = false;
        i = j + 1;
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out.push_back('\\');
        out += parts[k];
    }
    if (!name.empty() && IsSeparator(name.back()) && !parts.empty()) out.push_back('\\');
    return out.size() <= kPathMax;
}

bool NormaliseFullPath(std::string_view path, std::string& out) {
    size_t root = RootLength(path);
    std::string head(path.substr(0, root));
    std::replace(head.begin(), head.end(), '/', '\\');
    std::vector<std::string> parts;
    size_t i = root;
    while (i <= path.size()) {
        size_t j = path.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view comp = path.substr(i, j - i);
        if (comp.find_first_of("*?") != std::string_view::npos) {
            // Wildcards end the normalisation: keep the rest as it is.
            std::string rest(path.substr(i));
            std::replace(rest.begin(), rest.end(), '/', '\\');
            parts.push_back(rest);
            break;
        }
        if (comp == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (comp.substr(0, 3) == "...") {
            return false;
        } else if (!comp.empty() && comp != ".") {
            if (comp.find(':') != std::string_view::npos) return false;
            parts.emplace_back(comp);
        }
        i = j + 1;
    }
    out = head;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out.push_back('\\');
        out += parts[k];
    }
    return !parts.empty() && out.size() <= kPathMax;
}

}  // namespace kelt
