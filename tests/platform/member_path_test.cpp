// The one join of a destination folder and a stored member path.
#include <gtest/gtest.h>

#include "qor/platform/member_path.h"

namespace qor::platform {
namespace {

TEST(MemberPath, JoinedPathsStayInsideTheDestination) {
    struct Case {
        const char* name;
        const char* expected;  // below "\d\"; nullptr: refused
    };
    const Case cases[] = {
        {"a\\b.txt", "\\d\\a\\b.txt"},
        {"\\\\x", "\\d\\x"},
        {"///x", "\\d\\x"},
        {"/\\x", "\\d\\x"},
        {"\\\\.\\x", "\\d\\x"},
        {"\\\\?\\x", "\\d\\?\\x"},
        {"\\\\srv\\shr\\x", "\\d\\srv\\shr\\x"},
        {"C:x", "\\d\\x"},
        {"C:\\x", "\\d\\x"},
        {"a//b\\\\c", "\\d\\a\\b\\c"},
        {"a\\..\\x", "\\d\\x"},
        {"a\\ .. \\x", "\\d\\x"},
        {"a\\dir\\", "\\d\\a\\dir\\"},
        {"..\\x", nullptr},
        {"a\\..\\..\\x", nullptr},
        {" ..\\x", nullptr},
        {"\\..\\x", nullptr},
        {"C:..\\x", nullptr},
        {"...\\x", nullptr},
        {". .\\x", nullptr},
        {"\\\\", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto joined = JoinInsideDestination("\\d\\", c.name);
        if (!c.expected) {
            EXPECT_FALSE(joined) << c.name << " -> " << *joined;
        } else {
            ASSERT_TRUE(joined) << c.name;
            EXPECT_EQ(*joined, c.expected) << c.name;
        }
    }
    // No destination: the current folder, and still no root.
    EXPECT_EQ(JoinInsideDestination("", "\\\\x").value_or("refused"), "x");
}

TEST(MemberPath, SlashFormsAndTrailingSeparators) {
    // Stored names with '/' (as ZIP and cabinets store them) and a
    // destination with or without its trailing separator.
    EXPECT_EQ(JoinInsideDestination("\\d", "a/b.txt").value_or("refused"), "\\d\\a\\b.txt");
    EXPECT_EQ(JoinInsideDestination("\\d\\", "/etc/passwd").value_or("refused"), "\\d\\etc\\passwd");
    EXPECT_EQ(JoinInsideDestination("d", "../../x").value_or("refused"), "refused");
    EXPECT_EQ(JoinInsideDestination("d", "docs/").value_or("refused"), "d\\docs\\");
    // A NUL byte would cut the path at the system call: "..\0x" is "..".
    EXPECT_EQ(JoinInsideDestination("d", std::string("..\0x", 4)).value_or("refused"), "refused");
    EXPECT_EQ(JoinInsideDestination("d", std::string("a/b\0/c", 7)).value_or("refused"), "refused");
}

}  // namespace
}  // namespace qor::platform
