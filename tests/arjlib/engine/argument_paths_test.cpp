// Paths of a command line: base directories and the default extension.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/argument_paths.h"

namespace kelt {
namespace {

TEST(BaseDirectories, MadeAbsoluteAndValidated) {
    const std::string cwd = "\\home\\u\\";
    struct Case { const char* dir; int level; const char* expected; };
    const Case cases[] = {
        {"", 1, "\\home\\u\\"},
        {"out\\", 1, "\\home\\u\\out\\"},
        {"out/", 1, "\\home\\u\\out\\"},  // '/' works as a separator here
        {"C:\\x\\", 1, "C:\\x\\"},
        {"\\\\srv\\shr\\x\\", 1, "\\\\srv\\shr\\x\\"},
        {"a\\..\\b\\", 1, "\\home\\u\\a\\..\\b\\"},  // stored as given
        {"a\\..\\b\\", 4, nullptr},
        {"C:\\..\\", 0, nullptr},
        {"C:\\a\\...\\", 0, nullptr},
        {"C:\\a\\...b\\", 0, nullptr},
        {"C:\\a\\b:c\\", 0, nullptr},
    };
    for (const Case& c : cases) {
        auto r = regbdir(c.dir, cwd, c.level);
        if (c.expected == nullptr) {
            EXPECT_EQ(r, nullptr) << c.dir;
        } else {
            ASSERT_NE(r, nullptr) << c.dir;
            EXPECT_EQ(*r, c.expected) << c.dir;
        }
    }
}

TEST(DefaultExtension, AppendedOnlyWhenNeeded) {
    std::string dir = std::string(QOR_TEST_TMP) + "/cmdline_ext";
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::ofstream(dir + "/exists").put('x');
    std::string exists = dir + "/exists";
    std::string expectedExists = exists;
    for (char& ch : expectedExists) if (ch == '/') ch = '\\';
    // An existing file without extension keeps its name; a missing one
    // beside it gets the default extension.
    EXPECT_EQ(DefaultArchiveName(exists, false), expectedExists);
    EXPECT_EQ(DefaultArchiveName(dir + "/missing", false),
              expectedExists.substr(0, expectedExists.size() - 6) + "missing.ARJ");
    EXPECT_EQ(DefaultArchiveName("C:\\a\\arc", false), "C:\\a\\arc.ARJ");
    EXPECT_EQ(DefaultArchiveName("C:\\a\\arc", true), "C:\\a\\arc.arj");
    EXPECT_EQ(DefaultArchiveName("C:\\a.b\\arc", false), "C:\\a.b\\arc.ARJ");
    EXPECT_EQ(DefaultArchiveName("C:\\a\\arc.x", false), "C:\\a\\arc.x");
}

}  // namespace
}  // namespace kelt
