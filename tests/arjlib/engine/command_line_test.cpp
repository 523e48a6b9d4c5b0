// Command lines: splitting into arguments.
#include <gtest/gtest.h>

#include "engine/command_line.h"

namespace kelt {
namespace {

using Strings = std::vector<std::string>;

// Quotes toggle and are removed, blanks inside them stay, and a backslash before a closing quote
// is kept. Tabs and control bytes such as 0x01 act as separators.
TEST(SplitText, QuotesToggleAndBlanksInsideStay) {
    EXPECT_EQ(SplitText("e \"C:\\my dir\\a b.arj\" \"D:\\out dir\\\" \"*.*\""),
              (Strings{"e", "C:\\my dir\\a b.arj", "D:\\out dir\\", "*.*"}));
    EXPECT_EQ(SplitText("  x\tarc\x01\x02  "), (Strings{"x", "arc"}));
    EXPECT_EQ(SplitText("a\"b c\"d"), (Strings{"ab cd"}));
    EXPECT_TRUE(SplitText("   ").empty());
}

TEST(Setarg, SourcesInOrderWithEarlySwitches) {
    // The four sources are joined in order. causeOptionStart is 5, the index of "-y", the first
    // argument of the last source. The "-hy" path has '/' turned into '\'.
    SplitArguments a = setarg("-jyc", "x arc -hylog/file.txt -+-", "", "-y");
    EXPECT_EQ(a.args, (Strings{"-jyc", "x", "arc", "-hylog/file.txt", "-+-", "-y"}));
    EXPECT_EQ(a.causeOptionStart, 5u);
    EXPECT_EQ(a.logFile, "log\\file.txt");
    EXPECT_EQ(a.useSettings, 1);
    // A bare "-+" gives useSettings 0, while "-+-" and "-+0" give 1.
    EXPECT_EQ(setarg("", "l arc -+", "", "").useSettings, 0);
    EXPECT_EQ(setarg("", "l arc -+0", "", "").useSettings, 1);
    EXPECT_EQ(setarg("", "l arc -hya", "", "").logFile, "");  // four characters: no log file
}

}  // namespace
}  // namespace kelt
