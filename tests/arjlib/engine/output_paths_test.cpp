// Path rules for stored names and output paths.
#include <gtest/gtest.h>

#include "engine/output_paths.h"

namespace kelt {
namespace {

TEST(OutputPaths, StoredNamesUnderTheCheckLevels) {
    struct Case {
        const char* name;
        int level;
        const char* expected;  // nullptr: invalid
    };
    const Case cases[] = {
        {"a\\b\\c.txt", 1, "a\\b\\c.txt"},
        {"a\\.\\b\\..\\c.txt", 1, "a\\c.txt"},
        {"..\\x", 1, nullptr},        // ".." at the start
        {"a\\..\\..\\x", 1, nullptr},  // climbs above the start
        {"a\\..\\x", 4, nullptr},      // any ".."
        {"a\\..\\x", 1, "x"},
        {"...\\x", 1, nullptr},
        {"a\\...b\\x", 1, nullptr},  // any component that begins with three dots
        {"a\\b...\\. .", 1, "a\\b...\\. ."},
        {"a\\b:c", 1, nullptr},
        {"C:x", 1, nullptr},
        {"\\\\srv\\shr\\x", 1, nullptr},
        {"\\x", 2, nullptr},           // leading separator rejected
        {"\\x", 1, "\\x"},
        {"a        b", 1, nullptr},    // eight blanks reach MaxSpaces
        {"a       b", 1, "a       b"},
        {"a        b", 4, "a        b"},  // blank runs only count with bit 1
    };
    for (const Case& c : cases) {
        std::string out;
        bool ok = CheckRelativePath(c.name, c.level, 8, out);
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.name << " level " << c.level << " -> " << out;
        } else {
            EXPECT_TRUE(ok) << c.name << " level " << c.level;
            EXPECT_EQ(out, c.expected) << c.name;
        }
    }
    std::string out;
    EXPECT_FALSE(CheckRelativePath(std::string(600, 'a'), 1, 8, out));  // longer than 512
}

TEST(OutputPaths, FullPathsNeverClimbAboveTheirRoot) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"\\tmp\\d\\.\\a\\..\\f", "\\tmp\\d\\f"},
        {"C:\\d\\..\\..\\f", nullptr},
        {"\\\\srv\\shr\\a\\..\\f", "\\\\srv\\shr\\f"},
        {"/tmp/d/f", "\\tmp\\d\\f"},
        {"\\tmp\\...d\\f", nullptr},
        {"\\tmp\\*\\..\\f", "\\tmp\\*\\..\\f"},  // wildcards end the normalisation
    };
    for (const Case& c : cases) {
        std::string out;
        bool ok = NormaliseFullPath(c.path, out);
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.path;
        } else {
            EXPECT_TRUE(ok) << c.path;
            EXPECT_EQ(out, c.expected) << c.path;
        }
    }
}

}  // namespace
}  // namespace kelt
