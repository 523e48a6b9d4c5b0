// The one splitter of paths into root and components, and its rules.
#include <gtest/gtest.h>

#include <string>

#include "qor/platform/path_components.h"

namespace qor::platform {
namespace {

char KindLetter(ComponentKind kind) {
    switch (kind) {
        case ComponentKind::Empty: return 'E';
        case ComponentKind::Dot: return 'D';
        case ComponentKind::DotDot: return 'U';  // up
        case ComponentKind::DotsAndBlanks: return 'B';
        case ComponentKind::Normal: return 'N';
    }
    return '?';
}

char RootLetter(RootKind kind) {
    switch (kind) {
        case RootKind::None: return '-';
        case RootKind::Drive: return 'd';
        case RootKind::Unc: return 'u';
        case RootKind::Device: return 'v';
        case RootKind::Separator: return 's';
    }
    return '?';
}

// "d{C:\}" for the root, then each component as kind'text'@offset, then
// " /" for a trailing separator.
std::string Describe(std::string_view path, unsigned forms) {
    const SplitPath split = SplitPathComponents(path, forms);
    std::string out = std::string(1, RootLetter(split.root)) + "{" + std::string(split.rootText) + "}";
    for (const PathComponent& c : split.components) {
        EXPECT_EQ(path.substr(c.offset, c.text.size()), c.text) << path;
        out += ' ';
        out += KindLetter(c.kind);
        out += "'" + std::string(c.text) + "'@" + std::to_string(c.offset);
    }
    if (split.trailingSeparator) out += " /";
    return out;
}

TEST(PathComponents, RootsComponentsAndTrailingSeparators) {
    constexpr unsigned kAll = kWindowsRoots | kDeviceRoot;
    struct Case {
        const char* path;
        unsigned forms;
        const char* expected;
    };
    const Case cases[] = {
        // Separators: both, doubled ones give an empty component.
        {"a\\b/c", kAll, "-{} N'a'@0 N'b'@2 N'c'@4"},
        {"a//b", kAll, "-{} N'a'@0 E''@2 N'b'@3"},
        {"", kAll, "-{}"},
        // Trailing separators: flagged, no component of their own.
        {"a\\", kAll, "-{} N'a'@0 /"},
        {"a\\\\", kAll, "-{} N'a'@0 E''@2 /"},
        {"\\", kAll, "s{\\}"},
        // Drive roots, with and without their separator, or not asked for.
        {"C:", kAll, "d{C:}"},
        {"C:x", kAll, "d{C:} N'x'@2"},
        {"c:/x/", kAll, "d{c:/} N'x'@3 /"},
        {"C:\\\\x", kAll, "d{C:\\} E''@3 N'x'@4"},
        {"1:x", kAll, "-{} N'1:x'@0"},
        {"C:x", kSeparatorRoot, "-{} N'C:x'@0"},
        // UNC roots need a server and a share.
        {"\\\\srv\\shr", kAll, "u{\\\\srv\\shr}"},
        {"\\\\srv\\shr\\x", kAll, "u{\\\\srv\\shr\\} N'x'@10"},
        {"//srv/shr/", kAll, "u{//srv/shr/}"},
        {"\\\\srv", kAll, "s{\\} E''@1 N'srv'@2"},
        {"\\\\srv\\", kAll, "s{\\} E''@1 N'srv'@2 /"},
        {"\\\\srv\\shr\\x", kSeparatorRoot, "s{\\} E''@1 N'srv'@2 N'shr'@6 N'x'@10"},
        // Device roots only where asked for; else they read as UNC.
        {"\\\\.\\x\\y", kAll, "v{\\\\.\\} N'x'@4 N'y'@6"},
        {"\\\\?\\x", kAll, "v{\\\\?\\} N'x'@4"},
        {"\\\\.\\x\\y", kWindowsRoots, "u{\\\\.\\x\\} N'y'@6"},
        // No roots asked for: everything is components.
        {"C:\\x", 0, "-{} N'C:'@0 N'x'@3"},
        {"/x", 0, "-{} E''@0 N'x'@1"},
        // Component kinds.
        {"./../.../. ./ ../ /...a/a./.a", kAll,
         "-{} D'.'@0 U'..'@2 B'...'@5 B'. .'@9 B' ..'@13 B' '@17 N'...a'@19 N'a.'@24 N'.a'@27"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(c.path, c.forms), c.expected) << c.path;
}

TEST(PathComponents, BlanksAndTheRuleOfThreeDots) {
    EXPECT_EQ(TrimBlanks("  .. "), "..");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks("a b"), "a b");
    EXPECT_EQ(ClassifyComponent(TrimBlanks(" . ")), ComponentKind::Dot);
    struct Case {
        const char* component;
        bool exact;
        bool prefix;
    };
    const Case cases[] = {
        {"...", true, true}, {"....", false, true}, {"...a", false, true},
        {"..", false, false}, {"a...", false, false}, {" ...", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsThreeDots(c.component, ThreeDots::Exact), c.exact) << c.component;
        EXPECT_EQ(IsThreeDots(c.component, ThreeDots::Prefix), c.prefix) << c.component;
    }
}

TEST(PathComponents, RootLengthAndUncPrefix) {
    RootKind kind = RootKind::None;
    EXPECT_EQ(RootLength("\\\\srv\\shr\\x", kWindowsRoots, &kind), 10u);
    EXPECT_EQ(kind, RootKind::Unc);
    EXPECT_EQ(UncPrefixLength("\\\\srv\\shr\\x"), 9u);
    EXPECT_EQ(UncPrefixLength("\\\\srv\\shr"), 9u);
    EXPECT_EQ(UncPrefixLength("\\\\srv\\"), 0u);
    EXPECT_EQ(UncPrefixLength("\\\\\\shr"), 0u);
    EXPECT_EQ(UncPrefixLength("\\x\\y"), 0u);
}

}  // namespace
}  // namespace qor::platform
