#include "engine/argument_paths.h"

#include <algorithm>

#include "frame/command_options.h"
#include "services/directories.h"
#include "services/file_layer.h"
#include "services/path_forms.h"

namespace kelt {

std::string CurrentDirectoryForEngine() {
    std::string cwd = CurrentDirectory();
    if (cwd.empty() || cwd.back() != '\\') cwd.push_back('\\');
    return cwd;
}

std::string AbsoluteArgumentPath(std::string_view path, std::string_view currentDir) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    if (IsAbsolutePath(p) || RootKind(p) == 1 || UncPrefixLength(p) > 0) return p;
    std::string dir(currentDir);
    if (HasDrive(p)) {
        // "X:name" relative to a drive: keep as given.
        return p;
    }
    if (!dir.empty() && dir.back() != '\\') dir.push_back('\\');
    return dir + p;
}

std::shared_ptr<const std::string> regbdir(std::string_view directory, std::string_view currentDir,
                                           int pathCheckLevel) {
    std::string d;
    if (directory.empty()) {
        d.assign(currentDir);
        if (d.empty() || d.back() != '\\') d.push_back('\\');
    } else {
        d = AbsoluteArgumentPath(directory, currentDir);
    }
    if (d == ".\\" || d == "." ) d = std::string(currentDir);
    // Validate: components after the root.
    size_t root = RootLength(d);
    int depth = 0;
    bool first = true;
    size_t i = root;
    while (i <= d.size()) {
        size_t j = d.find_first_of("\\/", i);
        if (j == std::string::npos) j = d.size();
        std::string_view comp(d.data() + i, j - i);
        if (!comp.empty()) {
            if (comp.find(':') != std::string_view::npos) return nullptr;
            if (comp == ".") {
                // skipped
            } else if (comp == "..") {
                if (pathCheckLevel & PATHCHECK_NO_DOTDOT) return nullptr;
                if (first && (pathCheckLevel & PATHCHECK_BASE_DIR)) return nullptr;
                if (depth == 0) return nullptr;
                --depth;
            } else if (comp.substr(0, 3) == "...") {
                return nullptr;
            } else {
                ++depth;
            }
            first = false;
        }
        i = j + 1;
    }
    return std::make_shared<const std::string>(std::move(d));
}

std::string DefaultArchiveName(std::string_view name, bool lowerExt) {
    std::string n(name);
    size_t last = n.find_last_of("\\/.");
    if ((last == std::string::npos || n[last] != '.') && !FileExists(n))
        n += lowerExt ? ".arj" : ".ARJ";
    std::replace(n.begin(), n.end(), '/', '\\');
    return n;
}

}  // namespace kelt
