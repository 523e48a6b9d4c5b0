/*
 * Brings command-line paths into the engine's form: '\' separators, made absolute against the
 * current directory. Base directories are checked component by component, and archive names get a
 * default extension.
 */
#include "engine/argument_paths.h"

#include <algorithm>

#include "frame/command_options.h"
#include "qor/platform/path_components.h"
#include "services/directories.h"
#include "services/file_layer.h"
#include "services/path_forms.h"

namespace kelt {

std::string CurrentDirectoryForEngine() {
    std::string cwd = CurrentDirectory();
    // The trailing '\' lets callers append a name directly; an empty directory becomes "\".
    if (cwd.empty() || cwd.back() != '\\') cwd.push_back('\\');
    return cwd;
}

std::string AbsoluteArgumentPath(std::string_view path, std::string_view currentDir) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    // Paths already rooted, including UNC paths, are returned as given, with only their separators
    // changed.
    if (IsAbsolutePath(p) || RootKind(p) == 1 || UncPrefixLength(p) > 0) return p;
    std::string dir(currentDir);
    if (HasDrive(p)) {
        // "X:name" relative to a drive: keep as given.
        return p;
    }
    // Example: currentDir "C:\work" and path "a\b" give "C:\work\a\b".
    if (!dir.empty() && dir.back() != '\\') dir.push_back('\\');
    return dir + p;
}

std::shared_ptr<const std::string> regbdir(std::string_view directory, std::string_view currentDir,
                                           int pathCheckLevel) {
    std::string d;
    // An empty directory means the current directory itself.
    if (directory.empty()) {
        d.assign(currentDir);
        if (d.empty() || d.back() != '\\') d.push_back('\\');
    } else {
        d = AbsoluteArgumentPath(directory, currentDir);
    }
    if (d == ".\\" || d == "." ) d = std::string(currentDir);
    // Validate: components after the root.
    namespace pf = qor::platform;
    int depth = 0;
    bool first = true;
    // depth counts the directories entered, so ".." may never climb above where the path starts.
    // Example: a\..\b passes (depth 1, 0, 1), while a\..\..\b fails at the second "..".
    for (const pf::PathComponent& c : pf::SplitPathComponents(d, pf::kWindowsRoots).components) {
        if (c.kind == pf::ComponentKind::Empty) continue;
        // A ':' inside any component after the root makes the directory invalid.
        if (c.text.find(':') != std::string_view::npos) return nullptr;
        if (c.kind == pf::ComponentKind::DotDot) {
            if (pathCheckLevel & PATHCHECK_NO_DOTDOT) return nullptr;
            if (first && (pathCheckLevel & PATHCHECK_BASE_DIR)) return nullptr;
            if (depth == 0) return nullptr;
            --depth;
        } else if (pf::IsThreeDots(c.text, pf::ThreeDots::Prefix)) {
            return nullptr;
        } else if (c.kind != pf::ComponentKind::Dot) {
            ++depth;
        }
        first = false;
    }
    return std::make_shared<const std::string>(std::move(d));
}

std::string DefaultArchiveName(std::string_view name, bool lowerExt) {
    std::string n(name);
    // An extension exists only if the last '\', '/' or '.' is a dot. So "dir.v\name" gets ".ARJ",
    // while "name.tmp" is kept as it is.
    size_t last = n.find_last_of("\\/.");
    if ((last == std::string::npos || n[last] != '.') && !FileExists(n))
        n += lowerExt ? ".arj" : ".ARJ";
    std::replace(n.begin(), n.end(), '/', '\\');
    return n;
}

}  // namespace kelt
