// KeltMain: commands, archive names and wildcards, response files, log
// files, selection by pattern, exclusion and date, and the archive check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "arjlib/engine/testutil/arj_archives.h"
#include "arjlib/engine/testutil/command_runner.h"
#include "engine/command_context.h"
#include "engine/interpreter.h"
#include "frame/errors.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;
using namespace testutil;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Stored members with the given names and MS-DOS times.
fs::path MakeArchive(const fs::path& path, const std::vector<std::pair<std::string, uint32_t>>& members) {
    ArchiveBuilder b;
    b.Main();
    for (const auto& [name, time] : members) {
        std::vector<uint8_t> d = Bytes("contents of " + name);
        b.Header(ArchiveBuilder::Basic(0, 0, 0, 0, time, uint32_t(d.size()), uint32_t(d.size()),
                                       Crc32(d.data(), d.size()), name));
        b.Raw(d);
    }
    return b.Finish(path);
}

constexpr uint32_t k1998 = (uint32_t(18) << 25 | 6u << 21 | 15u << 16);  // 1998-06-15 00:00
constexpr uint32_t k2005 = (uint32_t(25) << 25 | 1u << 21 | 1u << 16);   // 2005-01-01 00:00

// Names of the members that a listing shows (short layout, L).
std::vector<std::string> Listed(const std::string& text) {
    std::vector<std::string> names;
    for (const std::string& l : Lines(text)) {
        if (l.size() > 16 && (l[0] == ' ' || l[0] == '+') && l[1] == ' ' && l.find("-ar") != std::string::npos) {
            std::string n = l.substr(2, 12);
            n.erase(n.find_last_not_of(' ') + 1);
            names.push_back(n);
        }
    }
    return names;
}

TEST(Interpreter, SelectionByPatternCaseExclusionAndDate) {
    fs::path root = TempDir("select");
    fs::path arc = MakeArchive(root / "sel.arj", {{"README.TXT", k1998}, {"a.c", k2005}, {"b.C", k1998}});
    const std::string a = arc.string();
    struct Case {
        std::string args;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"l " + a, {"README.TXT", "a.c", "b.C"}},
        {a, {"README.TXT", "a.c", "b.C"}},  // no command: L
        {"l " + a + " readme.txt", {}},
        {"l " + a + " README.TXT", {"README.TXT"}},
        {"l " + a + " *.c", {"a.c"}},
        {"l " + a + " -x*.c", {"README.TXT", "b.C"}},
        {"l " + a + " -o050101", {"a.c"}},
        {"l " + a + " -ob050101", {"README.TXT", "b.C"}},
    };
    for (const Case& c : cases) {
        CommandRun r = RunCommand(c.args + " -hm");
        EXPECT_EQ(r.rc, 0) << c.args;
        EXPECT_EQ(Listed(r.text), c.names) << c.args << "\n" << r.text;
    }
}

// Every command starts from the default options: the switches, the
// listing layout, the switch and response characters that one command
// chose do not reach the next, whose listing is the plain one again.
TEST(Interpreter, EachCommandStartsFromTheDefaultOptions) {
    fs::path root = TempDir("defaults");
    fs::path arc = MakeArchive(root / "d.arj", {{"README.TXT", k1998}, {"a.c", k2005}, {"b.C", k1998}});
    const std::string a = arc.string();
    const CommandRun plain = RunCommand("l " + a + " -hm");
    ASSERT_EQ(plain.rc, 0) << plain.text;
    ASSERT_EQ(Listed(plain.text), (std::vector<std::string>{"README.TXT", "a.c", "b.C"})) << plain.text;
    const std::string before[] = {
        "lv " + a + " -hm",              // verbose layout
        "l " + a + " /x*.c /hm",         // '/' as the switch character, an exclusion
        "l " + a + " -o050101 -hm",      // after a date
        "l " + a + " -ob050101 -hm",     // before a date
        "l " + a + " -hm -!@ *.c",       // '@' as the response character
        "l " + a + " -hm -jz -jv1",      // comments shown, other layouts
        "l " + a + " -hm -- README.TXT", // no switches after "--"
    };
    for (const std::string& line : before) {
        SCOPED_TRACE(line);
        CommandRun first = RunCommand(line);
        EXPECT_NE(first.text, plain.text) << "the switches change nothing here";
        CommandRun next = RunCommand("l " + a + " -hm");
        EXPECT_EQ(next.rc, 0);
        EXPECT_EQ(next.text, plain.text);
    }
}

TEST(Interpreter, DefaultExtensionAndArchiveWildcards) {
    fs::path root = TempDir("wild");
    MakeArchive(root / "one.ARJ", {{"x1", k1998}});
    MakeArchive(root / "two.arj", {{"x2", k1998}});
    fs::create_directories(root / "dir.arj");  // a folder is never taken
    CommandRun r = RunCommand("l " + (root / "one").string() + " -hm");
    EXPECT_EQ(r.rc, 0) << r.text;
    EXPECT_EQ(Listed(r.text), std::vector<std::string>{"x1"});

    CommandRun w = RunCommand("l " + (root / "*.*").string() + " -hm");
    EXPECT_EQ(w.rc, 0) << w.text;
    EXPECT_EQ(Listed(w.text), (std::vector<std::string>{"x1", "x2"})) << w.text;
    int banners = 0;
    for (const std::string& l : Lines(w.text)) banners += l.rfind("Processing archive: ", 0) == 0;
    EXPECT_EQ(banners, 2);
}

TEST(Interpreter, ResponseFilesAndLogFile) {
    fs::path root = TempDir("resp");
    fs::path arc = MakeArchive(root / "r.arj", {{"a.c", k1998}, {"b.h", k1998}, {"!odd", k1998}});
    fs::path resp = root / "list.rsp";
    // Tokens over several lines; a token with the response character inside
    // a response file is an ordinary argument.
    WriteBytes(resp, Bytes("a.c\r\n  \"b.h\"\n!odd\n"));
    fs::path log = root / "out.log";
    CommandRun r = RunCommand("l " + arc.string() + " !" + resp.string() + " -hy" + log.string() + " -hm");
    EXPECT_EQ(r.rc, 0) << r.text;
    EXPECT_EQ(Listed(r.text), (std::vector<std::string>{"a.c", "b.h", "!odd"})) << r.text;
    std::vector<uint8_t> logged = ReadBytes(log);
    EXPECT_EQ(std::string(logged.begin(), logged.end()), r.text);

    CommandRun missing = RunCommand("l " + arc.string() + " !" + (root / "absent.rsp").string() + " -hm");
    EXPECT_EQ(missing.rc, ERROR_RESPONSE_READ);
    EXPECT_NE(missing.text.find("absent.rsp"), std::string::npos) << missing.text;
}

TEST(Interpreter, InvalidSwitchLettersAreReportedAndTheRestApplies) {
    fs::path root = TempDir("switch");
    fs::path arc = MakeArchive(root / "s.arj", {{"a.c", k1998}});
    CommandRun r = RunCommand("l " + arc.string() + " -hm -+0");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(Lines(r.text)[0], "invalid switch : '-0'") << r.text;
}

TEST(Interpreter, ArchiveCheckCountsHeaders) {
    fs::path root = TempDir("check");
    fs::path arc = MakeArchive(root / "c.arj", {{"1", k1998}, {"2", k1998}, {"3", k1998}, {"4", k1998}, {"5", k1998}});
    for (auto [mode, count] : {std::pair{0, 3}, std::pair{1, 5}, std::pair{2, 5}}) {
        SetCheckMode(mode);
        CommandRun r = RunCommand("W \"" + arc.string() + "\" -hm");
        EXPECT_EQ(r.rc, 0) << mode;
        EXPECT_EQ(Command().checkHeaders, count) << mode;
        EXPECT_EQ(Command().errorCount, 0) << mode;
        EXPECT_EQ(r.text, "") << mode;  // W writes no text
    }
    WriteBytes(root / "not.arj", Bytes("no archive here, just text"));
    SetCheckMode(1);
    EXPECT_EQ(RunCommand("W \"" + (root / "not.arj").string() + "\" -hm").rc, ERROR_NOT_ARC_FILE);
    SetCheckMode(0);
}

}  // namespace
}  // namespace kelt
