/*
 * Tests the string functions on path forms: root classification, the absolute-path test, root
 * length, splitting into directory and file parts, normalising separators, joining, and mapping a
 * member's stored path to an output path by directory mode. No file is touched, so plain TEST
 * cases are used without a fixture.
 */
#include "services/path_forms.h"

#include <gtest/gtest.h>

namespace kelt {
namespace {

TEST(RootKind, DriveAndUncRootsAndEverythingElse) {
    struct Case { const char* path; int kind; };
    // RootKind returns 2 for a drive letter and colon followed by nothing or one character, even a
    // quote or control byte, but not a letter. It returns 1 for server\share with at most one
    // trailing separator, and 0 otherwise, including a digit before the colon.
    const Case cases[] = {
        {"C:", 2},         {"C:\\", 2},         {"c:/", 2},          {"C:\"", 2},
        {"C:\x01", 2},     {"C:\\x", 0},        {"C:x", 0},          {"C:\\\\", 0},
        {"\\\\server\\share", 1}, {"\\\\server\\share\\", 1}, {"//server/share", 1},
        {"\\\\server\\share\\x", 0}, {"\\\\server\\share\\\\", 0}, {"\\\\server", 0},
        {"\\\\server\\", 0}, {"\\\\\\share", 0}, {"\\", 0}, {"", 0}, {"dir\\file", 0},
        {"1:", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RootKind(c.path), c.kind) << c.path;
}

TEST(PathForms, AbsoluteTestRootLengthAndParts) {
    EXPECT_TRUE(IsAbsolutePath("\\a"));
    EXPECT_TRUE(IsAbsolutePath("C:\\a"));
    EXPECT_TRUE(IsAbsolutePath("/a"));
    EXPECT_FALSE(IsAbsolutePath("C:a"));
    EXPECT_FALSE(IsAbsolutePath("a\\b"));
    EXPECT_FALSE(IsAbsolutePath(""));

    // "C:\" is 3 characters, while "C:a" has only the 2-character drive root.
    EXPECT_EQ(RootLength("C:\\a\\b"), 3u);
    EXPECT_EQ(RootLength("C:a"), 2u);
    // 2 + 3 + 1 + 3 + 1 = 10 counts the separator after the share; without it the root is 9.
    EXPECT_EQ(RootLength("\\\\srv\\shr\\a"), 10u);
    EXPECT_EQ(RootLength("\\\\srv\\shr"), 9u);
    EXPECT_EQ(RootLength("\\a"), 1u);
    EXPECT_EQ(RootLength("a\\b"), 0u);

    EXPECT_EQ(DirectoryPart("C:\\a\\b.txt"), "C:\\a\\");
    EXPECT_EQ(DirectoryPart("C:\\b.txt"), "C:\\");
    // A drive-relative name keeps "C:" as its directory part.
    EXPECT_EQ(DirectoryPart("C:b.txt"), "C:");
    EXPECT_EQ(DirectoryPart("b.txt"), "");
    EXPECT_EQ(DirectoryPart("a/b/c"), "a/b/");
    EXPECT_EQ(FileNamePart("C:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(FileNamePart("C:b.txt"), "b.txt");
    EXPECT_EQ(FileNamePart("dir\\"), "");
    EXPECT_EQ(DirectoryPartAfterRoot("\\\\srv\\shr\\f"), "\\\\srv\\shr\\");
    EXPECT_EQ(DirectoryPartAfterRoot("C:\\a\\f"), "C:\\a\\");
    EXPECT_EQ(DirectoryPartAfterRoot("f"), "");

    EXPECT_EQ(NormalisePath("a/b\\c/"), "a\\b\\c\\");
    // No separator is doubled, and a bare drive gets none, so "C:f.txt" stays drive-relative.
    EXPECT_EQ(JoinPath("C:\\out", "\\f.txt"), "C:\\out\\f.txt");
    EXPECT_EQ(JoinPath("C:\\out\\", "f.txt"), "C:\\out\\f.txt");
    EXPECT_EQ(JoinPath("C:", "f.txt"), "C:f.txt");
}

TEST(PathForms, MemberPathToOutputPathByDirectoryMode) {
    struct Case { const char* member; int mode; const char* out; };
    // Mode 0 drops the drive or server\share root and the leading separator, mode 1 keeps that
    // separator, and mode 2 keeps the whole path. An empty result becomes "null.bin", except that
    // mode 1 keeps a lone separator.
    const Case cases[] = {
        {"\\\\srv\\shr\\dir\\f.txt", 0, "dir\\f.txt"},
        {"\\\\srv\\shr\\dir\\f.txt", 1, "\\dir\\f.txt"},
        {"\\\\srv\\shr\\dir\\f.txt", 2, "\\\\srv\\shr\\dir\\f.txt"},
        {"C:\\", 0, "null.bin"},
        {"C:\\", 1, "\\"},
        {"C:\\dir\\f", 0, "dir\\f"},
        {"C:\\dir\\f", 1, "\\dir\\f"},
        {"C:\\dir\\f", 2, "C:\\dir\\f"},
        {"\\\\a\\b\\c", 1, "\\c"},
        {"/dir/f", 0, "dir/f"},
        {"\\\\dir\\f", 0, "null.bin"},   // server "dir", share "f": nothing left
        {"\\\\dir", 0, "\\dir"},          // no share name: not a UNC prefix, one separator dropped
        {"", 2, "null.bin"},
        {"日本\\ファイル.txt", 0, "日本\\ファイル.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemberPathToOutputPath(c.member, static_cast<FullPath>(c.mode)), c.out) << c.member << " mode " << c.mode;
}

}  // namespace
}  // namespace kelt
