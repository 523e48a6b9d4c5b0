// Switches: which arguments are switches, the letters of each group and
// their value forms, the date values of -o and -ob.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/switches.h"
#include "qor/platform/dostime.h"

namespace kelt {
namespace {

using Strings = std::vector<std::string>;

// Gathers what switches write to: the options, an exclusion list, the list of executable
// extensions and every message the sink receives.
struct SwitchRun {
    CommandOptions options;
    PatternList exclude;
    std::vector<std::string> exec;
    std::string text;

    // -x patterns are added to this list, so it is marked as an exclusion list from the start.
    SwitchRun() { exclude.kind = ListKind::Exclude; }
    void apply(std::initializer_list<const char*> args) {
        // Messages reach text through the sink and end with the CR LF given here, which is why
        // every expected message ends in \r\n.
        SwitchContext ctx{options, exclude, exec, [this](std::string_view s) { text += s; }, "\r\n"};
        for (const char* a : args) {
            // IsSwitch can change the options, since it records the switch character the first
            // time it takes one, so it runs before each ApplySwitch as on a command line; an
            // argument that is not a switch fails the test instead of being skipped.
            ASSERT_TRUE(IsSwitch(a, options)) << a;
            ApplySwitch(a, ctx);
        }
    }
};

// One row: the arguments applied in order, a test on the options they leave and the messages they
// must print.
struct SwitchCase {
    std::vector<const char*> args;
    std::function<bool(const CommandOptions&)> check;
    const char* text;  // expected messages
};

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTable, Applies) {
    const SwitchCase& c = GetParam();
    SwitchRun run;
    CommandOptions& o = run.options;
    SwitchContext ctx{o, run.exclude, run.exec, [&](std::string_view s) { run.text += s; }, "\r\n"};
    for (const char* a : c.args) {
        ASSERT_TRUE(IsSwitch(a, o)) << a;
        ApplySwitch(a, ctx);
    }
    EXPECT_TRUE(c.check(o)) << c.args[0];
    EXPECT_EQ(run.text, c.text) << c.args[0];
}

// Letters of one argument apply left to right and a '-' after a letter turns it off: in -r-y, r is
// off and y still applies. The first invalid letter is reported and ends the argument, so -rqy
// sets r but not y. Two bare -jyo leave it off while two -jyo+ leave it on; -htp99 falls back to
// level 1, and -jd5K reads 5K as 5000.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTable,
    ::testing::Values(
        SwitchCase{{"-r-y"}, [](auto& o) { return o.PathMatchMode == PathMatch::Plain && o.YesOverwrite == 1 && o.YesNewName == 1; }, ""},
        SwitchCase{{"-rqy"}, [](auto& o) { return o.PathMatchMode == PathMatch::Recursive && o.YesOverwrite == 0; }, "invalid switch : '-q'\r\n"},
        SwitchCase{{"-jyo", "-jyo"}, [](auto& o) { return o.YesOverwrite == 0; }, ""},
        SwitchCase{{"-jyo+", "-jyo+"}, [](auto& o) { return o.YesOverwrite == 1; }, ""},
        SwitchCase{{"-jyck-"}, [](auto& o) { return o.YesCreateDir == 1 && o.DiskSpaceCheck == 0; }, ""},
        SwitchCase{{"-jyq"}, [](auto&) { return true; }, "invalid switch : '-jyq'\r\n"},
        SwitchCase{{"-htp99"}, [](auto& o) { return o.PathCheckLevel == 1; }, ""},
        SwitchCase{{"-htp7"}, [](auto& o) { return o.PathCheckLevel == 7; }, ""},
        SwitchCase{{"-htcef-"}, [](auto& o) { return o.ReturnErrorCount == 1 && o.ErrorStop == 1 && o.ClampTime == 0; }, ""},
        SwitchCase{{"-hts-15"}, [](auto& o) { return o.Priority.priority == -15 && o.Priority.pause == 24; }, ""},
        SwitchCase{{"-hts-9"}, [](auto& o) { return o.Priority.priority == -2 && o.Priority.pause == 16; }, ""},
        SwitchCase{{"-hm"}, [](auto& o) { return o.MessageBoxes == 0; }, ""},
        SwitchCase{{"-hm-"}, [](auto& o) { return o.MessageBoxes == 1; }, ""},
        SwitchCase{{"-hmy"}, [](auto& o) { return o.MessageBoxes == 0 && o.YesOverwrite == 1; }, ""},  // h takes one letter
        SwitchCase{{"-hx"}, [](auto&) { return true; }, "invalid switch : '-hx'\r\n"},
        SwitchCase{{"-hn2"}, [](auto& o) { return o.TotalBar == 1 && o.EasyDialog == 1; }, ""},
        SwitchCase{{"-hn", "-hn0"}, [](auto& o) { return o.TotalBar == 0 && o.EasyDialog == 0; }, ""},
        SwitchCase{{"-hzs-3"}, [](auto& o) { return o.MaxSpaces == 8; }, ""},
        SwitchCase{{"-hzz-"}, [](auto& o) { return o.ExecCheck == ExecutableCheck::Off; }, ""},
        SwitchCase{{"-f0"}, [](auto& o) { return o.UpdateMode == 2 && o.TimeCheck == 0; }, ""},
        SwitchCase{{"-c-", "-u2"}, [](auto& o) { return o.UpdateMode == 3 && o.UpdateCompare == 2 && o.TimeCheck == 1; }, ""},
        SwitchCase{{"-n-"}, [](auto& o) { return o.UpdateMode == 3; }, ""},
        SwitchCase{{"-p1"}, [](auto& o) { return o.FullPathMatch == 1 && o.PathMatchMode == PathMatch::Subtrees; }, ""},
        SwitchCase{{"-p0"}, [](auto& o) { return o.FullPathMatch == 0 && o.PathMatchMode == PathMatch::Plain; }, ""},
        SwitchCase{{"-jf1"}, [](auto& o) { return o.FullPathMode == FullPath::KeepDrive; }, ""},
        SwitchCase{{"-jf"}, [](auto& o) { return o.FullPathMode == FullPath::KeepRoot; }, ""},
        SwitchCase{{"-jd5K"}, [](auto& o) { return o.DiskSpaceCheck == 1 && o.DiskSpaceReserve == 5000; }, ""},
        SwitchCase{{"-jd-"}, [](auto& o) { return o.DiskSpaceCheck == 0; }, ""},
        SwitchCase{{"-ja1"}, [](auto& o) { return o.ShowComment == 0; }, ""},
        SwitchCase{{"-jj-r"}, [](auto& o) { return o.Recover == 0 && o.PathMatchMode == PathMatch::Recursive; }, ""},  // j- back to main
        SwitchCase{{"-jrjr"}, [](auto& o) { return o.Recover == 1 && o.PathMatchMode == PathMatch::Recursive; }, ""},   // j toggles
        SwitchCase{{"-v"}, [](auto& o) { return o.MultiVolume == 1 && o.YesAppend == 1; }, ""},
        SwitchCase{{"-v-"}, [](auto& o) { return o.MultiVolume == 0; }, ""},
        SwitchCase{{"-+0"}, [](auto& o) { return o.UseSettings == 0; }, "invalid switch : '-0'\r\n"},
        SwitchCase{{"-+-"}, [](auto& o) { return o.UseSettings == 1; }, ""},
        SwitchCase{{"-!@"}, [](auto& o) { return o.ResponseChar == '@'; }, ""},
        SwitchCase{{"-!"}, [](auto& o) { return o.ResponseChar == 0; }, ""},
        SwitchCase{{"-ha"}, [](auto& o) { return o.YesReadOnly == ReadOnlyAnswer::Overwrite; }, ""}));

// The letters each switch group accepts: any other one gives the
// invalid-switch line and ends the argument.
TEST(Switches, LettersAcceptedPerGroup) {
    // Each prefix with the letters it takes after it; the list is sorted before the comparison, so
    // its order does not matter.
    const std::pair<const char*, const char*> groups[] = {
        {"-", "!+-acfhijnoprtuvxy"}, {"-j+", "adfjlry"}, {"-jy", "acknov"},
        {"-h", "abcejkmnopqtyz"},    {"-ht", "bcefmpsz"}, {"-hz", "sz"},
    };
    for (const auto& [prefix, expected] : groups) {
        std::string accepted;
        // Every printable ASCII character from '!' to '~' is tried in code order, skipping
        // capitals; one counts as accepted when applying prefix plus character prints nothing.
        for (char c = 0x21; c < 0x7F; ++c) {
            if (c >= 'A' && c <= 'Z') continue;
            SwitchRun run;
            run.apply({(std::string(prefix) + c).c_str()});
            if (run.text.empty()) accepted += c;
        }
        std::string sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(accepted, sorted) << prefix;
    }
}

// The first argument IsSwitch takes fixes the switch character: /r makes it '/', after which -r is
// an ordinary argument.
TEST(Switches, SwitchCharRules) {
    CommandOptions o;
    EXPECT_FALSE(IsSwitch("/path/file", o));
    EXPECT_FALSE(IsSwitch("dest/", o));
    EXPECT_TRUE(IsSwitch("/r", o));
    EXPECT_EQ(o.SwitchChar, '/');
    EXPECT_FALSE(IsSwitch("-r", o));  // fixed to '/' now

    CommandOptions d;
    EXPECT_TRUE(IsSwitch("-y", d));
    EXPECT_FALSE(IsSwitch("/r", d));  // after '-' a '/' argument is a file
    EXPECT_FALSE(IsSwitch("-hcfile", d));  // literal file argument
    PatternList ex;
    std::vector<std::string> exec;
    // No sink is given; "--" ends switch processing, after which even -y is a plain argument.
    SwitchContext ctx{d, ex, exec, nullptr, "\r\n"};
    ASSERT_TRUE(IsSwitch("--", d));
    ApplySwitch("--", ctx);
    EXPECT_FALSE(IsSwitch("-y", d));
}

TEST(Switches, ExcludePatternLosesRootAndExecListIsNewestFirst) {
    SwitchRun run;
    // -x drops a drive letter and a \\server\share prefix from its pattern; -hzz adds an extension
    // without its leading dot at the front of the list, so the newest comes first, and switches
    // the check to the listed extensions.
    run.apply({"-xC:\\tmp\\*.o", "-x\\\\srv\\shr\\a.b", "-hzz.py", "-hzzsh"});
    ASSERT_EQ(run.exclude.entries.size(), 2u);
    EXPECT_EQ(run.exclude.entries[0].text, "tmp\\*.o");
    EXPECT_EQ(run.exclude.entries[1].text, "a.b");
    EXPECT_EQ(run.exec, (Strings{"sh", "py"}));
    EXPECT_EQ(run.options.ExecCheck, ExecutableCheck::Listed);
}

// Local date and time as a UTC file time, for comparison.
uint64_t Local(int y, int mo, int d, int h, int mi, int s) {
    // Same field order as in the listing tests; the result is the UTC file time of a local date,
    // the form ParseDateSwitch returns.
    qor::platform::SystemTime st{y, mo, 0, d, h, mi, s, 0};
    qor::platform::FileTime local = 0, utc = 0;
    qor::platform::SystemTimeToFileTime(st, local);
    qor::platform::LocalFileTimeToFileTime(local, utc);
    return utc;
}

TEST(DateSwitch, FieldsCenturiesAndClamping) {
    std::string text;
    TextSink sink = [&](std::string_view s) { text += s; };
    // Six digits are YYMMDD with a two-digit year (98 gives 1998, 05 gives 2005); an 'l' prefix
    // takes a four-digit year; twelve digits add hours, minutes and seconds.
    EXPECT_EQ(ParseDateSwitch("980615", sink, "\r\n"), Local(1998, 6, 15, 0, 0, 0));
    EXPECT_EQ(ParseDateSwitch("l20010101", sink, "\r\n"), Local(2001, 1, 1, 0, 0, 0));
    EXPECT_EQ(ParseDateSwitch("050102030405", sink, "\r\n"), Local(2005, 1, 2, 3, 4, 5));
    EXPECT_EQ(text, "");
    // A field out of range is reported and clamped: 1999 is no leap year, so day 31 of February
    // becomes 28.
    EXPECT_EQ(ParseDateSwitch("990231", sink, "\r\n"), Local(1999, 2, 28, 0, 0, 0));
    EXPECT_EQ(text, "Invalid date string. (day) : '990231'\r\n");
    text.clear();
    // Month 13 becomes 12 and the missing day is 1 with no message, while the one-digit day of
    // 98061 below is reported and also taken as 1.
    EXPECT_EQ(ParseDateSwitch("0013", sink, "\r\n"), Local(2000, 12, 1, 0, 0, 0));
    EXPECT_EQ(text, "Invalid date string. (month) : '0013'\r\n");
    text.clear();
    EXPECT_EQ(ParseDateSwitch("98061", sink, "\r\n"), Local(1998, 6, 1, 0, 0, 0));
    EXPECT_EQ(text, "Invalid date string. (day) : '98061'\r\n");
    text.clear();
    // Hour 25, minute 60 and second 70 clamp to 23:59:59, with one message per field in that
    // order.
    EXPECT_EQ(ParseDateSwitch("980615256070", sink, "\r\n"), Local(1998, 6, 15, 23, 59, 59));
    EXPECT_EQ(text, "Invalid date string. (hour) : '980615256070'\r\n"
                    "Invalid date string. (minute) : '980615256070'\r\n"
                    "Invalid date string. (second) : '980615256070'\r\n");
    // Years past the range: the last or the first moment there is.
    EXPECT_EQ(ParseDateSwitch("l250101", sink, "\r\n"), Local(2399, 12, 31, 23, 59, 59));
    // Year 1501 lies before 1601, where file times begin, so it gives the first moment; 2501 gives
    // the last.
    EXPECT_EQ(ParseDateSwitch("l150101", sink, "\r\n"), Local(1601, 1, 1, 0, 0, 0));
}

TEST(DateSwitch, SelectsThroughOptions) {
    SwitchRun run;
    run.apply({"-o980615", "-obl20010101"});
    // -o sets AfterDate and -ob sets BeforeDate, each switching its test on; the 'l' four-digit
    // form works after -ob too.
    EXPECT_EQ(run.options.AfterDate.on, 1);
    EXPECT_EQ(run.options.AfterDate.time, Local(1998, 6, 15, 0, 0, 0));
    EXPECT_EQ(run.options.BeforeDate.on, 1);
    EXPECT_EQ(run.options.BeforeDate.time, Local(2001, 1, 1, 0, 0, 0));
}

}  // namespace
}  // namespace kelt
