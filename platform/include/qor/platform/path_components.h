#pragma once
// The path rules every engine shares: which characters separate, which
// prefixes are roots, and what kind of component stands between two
// separators. Callers decide what to do with each kind; the kinds and the
// forms are decided here once.
#include <cstddef>
#include <string_view>
#include <vector>

namespace qor::platform {

// Both '\' and '/' separate, whatever the system.
constexpr bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "X:" with an ASCII letter X.
constexpr bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':';
}

// The root forms a caller recognises (a bit set).
enum RootForm : unsigned {
    kDriveRoot = 1,      // "X:" and its one separator, if any ("X:\")
    kUncRoot = 2,        // "\\server\share" and the separator after it, if any
    kDeviceRoot = 4,     // "\\.\" and "\\?\"
    kSeparatorRoot = 8,  // one leading separator
};
// The roots of the Windows paths the engines are given.
inline constexpr unsigned kWindowsRoots = kDriveRoot | kUncRoot | kSeparatorRoot;

enum class RootKind { None, Drive, Unc, Device, Separator };

enum class ComponentKind {
    Empty,          // between two separators
    Dot,            // "."
    DotDot,         // ".."
    DotsAndBlanks,  // dots and blanks alone, but neither "." nor "..": Windows reads these as "." or ".."
    Normal,         // anything else
};

ComponentKind ClassifyComponent(std::string_view component);

// The component without its leading and trailing blanks.
std::string_view TrimBlanks(std::string_view component);

// The rule of three dots: a component "..." (Exact) or any component that
// begins with three dots (Prefix) is not a name.
enum class ThreeDots { Exact, Prefix };
constexpr bool IsThreeDots(std::string_view component, ThreeDots form) {
    return form == ThreeDots::Exact ? component == "..." : component.substr(0, 3) == "...";
}

struct PathComponent {
    std::string_view text;
    ComponentKind kind;
    size_t offset;  // where the component starts in the whole path
};

struct SplitPath {
    RootKind root = RootKind::None;
    std::string_view rootText;              // the root as written, "" without one
    std::vector<PathComponent> components;  // after the root; a doubled separator gives an Empty one
    bool trailingSeparator = false;         // the path ends in a separator after its root
};

// Length of "\\server\share" (both names present) without the separator
// after it; 0 when the path does not begin so.
size_t UncPrefixLength(std::string_view path);

// Length of the root of `path` among the forms in `forms` (0: none).
size_t RootLength(std::string_view path, unsigned forms, RootKind* kind = nullptr);

// `path` split at its separators after the root. An empty rest has no
// component; a trailing separator adds none (see trailingSeparator).
SplitPath SplitPathComponents(std::string_view path, unsigned forms);

}  // namespace qor::platform
