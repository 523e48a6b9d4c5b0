// The extraction pipeline on archives built byte by byte: where members go
// (and never go), questions answered through the scripted user interface,
// existing files, CRC failures and the error count.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <unistd.h>

#include "arjlib/engine/testutil/arj_archives.h"
#include "arjlib/engine/testutil/command_runner.h"
#include "frame/errors.h"
#include "frame/notify.h"
#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"
#include "services/path_forms.h"
#include "services/settings.h"

namespace kelt {
namespace {

namespace fs = std::filesystem;
using namespace testutil;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Every regular file below `root`, relative to it, '/'-separated.
std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

struct HostileMember {
    const char* stored;
    int host;
    int flags;
};

// Members whose stored paths try to leave the destination.
const HostileMember kHostile[] = {
    {"..\\..\\evil1.txt", 0, 0},
    {"\\etc\\evil2.txt", 0, 0},
    {"C:\\evil3.txt", 0, 0},
    {"\\\\srv\\shr\\evil4.txt", 0, 0},
    {"a\\..\\..\\evil5.txt", 0, 0},
    {"ok\\..\\fine.txt", 0, 0},
    {"../../evil6.txt", 2, 0},     // UNIX host without flag 0x10: '/' becomes '-'
    {"../../evil7.txt", 2, 0x10},  // with flag 0x10: '/' becomes '\'
    {"x/../../../evil8.txt", 0, 0x10},
};

fs::path HostileArchive(const fs::path& dir) {
    ArchiveBuilder b;
    b.Main();
    for (const HostileMember& m : kHostile) b.Stored(m.stored, Bytes(std::string("data of ") + m.stored), m.host, m.flags);
    fs::path arc = b.Finish(dir / "hostile.arj");
    return arc;
}

TEST(ExtractSafety, StoredPathsNeverLeaveTheDestination) {
    struct Run {
        const char* switches;
        std::vector<std::string> expected;
    };
    const Run runs[] = {
        // Stored settings absent: leading separators are kept (-jf) and, with
        // a base directory below the root, invalid at the default check
        // level; ".." that climbs out is rejected.
        {"-y -hm", {"..-..-evil6.txt", "fine.txt"}},
        {"-y -hm -jf1", {"..-..-evil6.txt", "fine.txt"}},
        // Relative paths: drives, shares and leading separators dropped.
        {"-y -hm -jf0", {"..-..-evil6.txt", "etc/evil2.txt", "evil3.txt", "evil4.txt", "fine.txt"}},
        // Any ".." rejected.
        {"-y -hm -jf0 -htp5", {"..-..-evil6.txt", "etc/evil2.txt", "evil3.txt", "evil4.txt"}},
    };
    for (const Run& run : runs) {
        fs::path root = TempDir("hostile");
        fs::path arc = HostileArchive(root);
        fs::path dest = root / "deep" / "dest";
        fs::create_directories(dest);
        CommandRun r = RunCommand("x " + arc.string() + " " + dest.string() + "/ " + run.switches);
        EXPECT_EQ(r.rc, 0) << run.switches << "\n" << r.text;
        EXPECT_EQ(FilesBelow(dest), run.expected) << run.switches << "\n" << r.text;
        // Nothing beside the destination but the archive itself.
        std::vector<std::string> all = FilesBelow(root);
        for (const std::string& f : all)
            EXPECT_TRUE(f == "hostile.arj" || f.rfind("deep/dest/", 0) == 0) << run.switches << ": " << f;
        EXPECT_NE(r.text.find("invalid path, Skipped"), std::string::npos) << r.text;
    }
}

// Every form a stored name can take to reach outside the destination, under
// both host kinds, with and without flag 0x10, for x in every path mode and
// check level, for e, with the absolute-path question answered by default
// and without message boxes. "X" stands for a file name unique to the run.
TEST(ExtractSafety, NoStoredNameFormWritesOutsideTheDestination) {
    const char* const forms[] = {
        "\\\\X",       "\\\\\\X",       "//X",          "///X",          "/\\X",         "\\/X",
        "\\\\.\\X",    "\\\\?\\X",      "\\\\?\\C:\\X", "\\\\\\srv\\X",  "\\\\srv\\shr\\X", "C:X",
        "C:\\X",       "C:/X",          "C:..\\X",      "\\X",           "\\..\\X",      "..\\..\\X",
        "../../X",     " .. \\X",       "..  /X",       ". .\\..\\X",    "a\\..\\..\\X", "a\\\\..\\\\..\\X",
        "...\\X",      "\\\\..\\X",     "etc\\..\\..\\X",
    };
    const char* const commands[] = {"x", "x -jf0", "x -jf1", "x -jf2", "x -htp0", "x -jf1 -htp0",
                                    "x -jf2 -htp0", "e", "e -htp0"};
    const std::string token = "qor-escape-" + std::to_string(getpid()) + "-";
    int runs = 0;
    for (int host : {0, 2}) {
        for (int flags : {0, 0x10}) {
            fs::path root = TempDir("escape");
            ArchiveBuilder b;
            b.Main();
            for (size_t i = 0; i < std::size(forms); ++i) {
                std::string name = forms[i];
                name.replace(name.find('X'), 1, token + std::to_string(i));
                b.Stored(name, Bytes("data"), host, flags);
            }
            fs::path arc = b.Finish(root / "escape.arj");
            for (const char* command : commands) {
                for (const char* boxes : {"", " -hm"}) {
                    const std::string what = std::string(command) + boxes + " host " + std::to_string(host) +
                                             " flags " + std::to_string(flags);
                    fs::path dest = root / "deep" / ("dest" + std::to_string(runs++));
                    fs::create_directories(dest);
                    ScriptedUiScope scope;  // every question takes its default answer
                    std::string line = std::string(command).substr(0, 1) + " " + arc.string() + " " +
                                       dest.string() + "/ -y" + std::string(command).substr(1) + boxes;
                    const std::vector<std::string> before = FilesBelow(root);
                    CommandRun r = RunCommand(line);
                    const std::string inside = fs::relative(dest, root).string() + "/";
                    for (const std::string& f : FilesBelow(root))
                        EXPECT_TRUE(std::count(before.begin(), before.end(), f) || f.rfind(inside, 0) == 0)
                            << what << ": " << f << "\n" << r.text;
                    // Nor anywhere above the sandbox, up to the root.
                    for (fs::path up = root; ; up = up.parent_path()) {
                        for (size_t i = 0; i < std::size(forms); ++i) {
                            for (const char* sub : {"", "srv/", "srv/shr/", "etc/", "?/", "C:/"}) {
                                fs::path escaped = up / (sub + token + std::to_string(i));
                                EXPECT_FALSE(fs::exists(escaped)) << what << ": " << forms[i] << " -> " << escaped;
                                std::error_code ec;
                                fs::remove(escaped, ec);
                            }
                        }
                        if (up == up.parent_path()) break;
                    }
                }
            }
        }
    }
}

TEST(ExtractSafety, CommandEPutsEveryMemberDirectlyIntoTheBaseDirectory) {
    fs::path root = TempDir("e-flat");
    fs::path arc = HostileArchive(root);
    fs::path dest = root / "my dest";
    // As the unpacker calls it: quoted archive, quoted destination ending in
    // a separator, quoted pattern.
    CommandRun r = RunCommand("e \"" + arc.string() + "\" \"" + dest.string() + "\\\" \"*.*\" -y");
    EXPECT_EQ(r.rc, 0) << r.text;
    EXPECT_EQ(FilesBelow(dest), (std::vector<std::string>{"..-..-evil6.txt", "evil1.txt", "evil2.txt", "evil3.txt",
                                                          "evil4.txt", "evil5.txt", "evil7.txt", "evil8.txt",
                                                          "fine.txt"}));
    EXPECT_EQ(FilesBelow(root).size(), 10u);
}

// One stored member "a.txt" holding `content`.
fs::path OneMember(const fs::path& dir, const std::string& content, int host = 0, uint16_t attributes = 0x20) {
    ArchiveBuilder b;
    b.Main();
    b.StoredWithAttributes("a.txt", Bytes(content), attributes, host);
    return b.Finish(dir / "one.arj");
}

std::string Slurp(const fs::path& p) {
    std::vector<uint8_t> v = ReadBytes(p);
    return std::string(v.begin(), v.end());
}

qor::platform::DialogResult Choose(int radio, int button = qor::platform::IDOK) {
    qor::platform::DialogResult r;
    r.button = button;
    r.checkedRadio = radio;
    return r;
}

// A default folder stored without its final separator is a folder all the
// same: members go into it, not beside it with its name in front.
TEST(ExtractSettings, StoredDefaultFolderWithoutFinalSeparator) {
    fs::path root = TempDir("defdir");
    fs::path arc = OneMember(root, "contents");
    fs::create_directories(root / "defdir");
    PrepareLibrary();  // loads the stored settings, which this test then changes
    StoredSettings& stored = CurrentSettings();
    const StoredSettings saved = stored;
    stored.DirectoryAbsolute = false;
    stored.DefaultDir = NormalisePath((root / "defdir").string());
    CommandRun r = RunCommand("x " + arc.string() + " -y -hm");
    stored = saved;
    EXPECT_EQ(r.rc, 0) << r.text;
    EXPECT_EQ(FilesBelow(root), (std::vector<std::string>{"defdir/a.txt", "one.arj"})) << r.text;
}

TEST(ExtractQuestions, OverwriteSkipAndCancelThroughTheDialog) {
    fs::path root = TempDir("overwrite");
    fs::path arc = OneMember(root, "new contents");
    fs::path dest = root / "out";
    fs::create_directories(dest);
    const std::string line = "x " + arc.string() + " " + dest.string() + "/";

    struct Case {
        const char* what;
        qor::platform::DialogResult answer;
        int newNameBox;  // answer to "Enter new filename?"
        int rc;
        const char* contents;
        const char* text;
    };
    const Case cases[] = {
        {"overwrite", Choose(21), 0, 0, "new contents", "Extracting a.txt"},
        {"overwrite all", Choose(23), 0, 0, "new contents", "Extracting a.txt"},
        {"skip", Choose(22), qor::platform::IDNO, 0, "old", "a.txt                     is same, Skipped a.txt"},
        {"skip all", Choose(24), qor::platform::IDNO, 0, "old", "a.txt                     is same, Skipped a.txt"},
        {"cancel", Choose(21, qor::platform::IDCANCEL), 0, ERROR_USER_CANCEL, "old", "(on OverWriteMessage"},
    };
    for (const Case& c : cases) {
        WriteBytes(dest / "a.txt", Bytes("old"));
        ScriptedUiScope scope;
        scope.ui->answerDialog(c.answer);
        if (c.newNameBox) scope.ui->answerMessageBox(c.newNameBox);
        CommandRun r = RunCommand(line);
        EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.text;
        EXPECT_EQ(Slurp(dest / "a.txt"), c.contents) << c.what;
        EXPECT_NE(r.text.find(c.text), std::string::npos) << c.what << "\n" << r.text;
        bool asked = false;
        for (const auto& e : scope.ui->events())
            if (e.kind == qor::platform::ScriptedEvent::Dialog) asked = true;
        EXPECT_TRUE(asked) << c.what;
    }
}

TEST(ExtractQuestions, CreateDirectoryAnswers) {
    fs::path root = TempDir("mkdir");
    fs::path arc = OneMember(root, "abc");
    struct Case {
        const char* what;
        qor::platform::DialogResult answer;
        int rc;
        bool created;
        const char* text;
    };
    const Case cases[] = {
        {"create", Choose(21), 0, true, "mkdir  "},
        {"all create", Choose(23), 0, true, "mkdir  "},
        {"bit create", Choose(22), 0, false, "a.txt                     user skip, Skipped a.txt"},
        {"cancel", Choose(21, qor::platform::IDCANCEL), ERROR_USER_CANCEL, false, "(on CheckDirectory"},
    };
    int n = 0;
    for (const Case& c : cases) {
        fs::path dest = root / ("new" + std::to_string(n++)) / "sub";
        ScriptedUiScope scope;
        scope.ui->answerDialog(c.answer);
        scope.ui->answerMessageBox(qor::platform::IDNO);  // no new name
        CommandRun r = RunCommand("x " + arc.string() + " " + dest.string() + "/");
        EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.text;
        EXPECT_EQ(fs::exists(dest / "a.txt"), c.created) << c.what;
        EXPECT_NE(r.text.find(c.text), std::string::npos) << c.what << "\n" << r.text;
    }
}

TEST(ExtractExisting, UpdateModesWithoutQuestions) {
    fs::path root = TempDir("update");
    fs::path arc = OneMember(root, "member");
    fs::path dest = root / "out";
    struct Case {
        const char* switches;
        bool exists;
        const char* contents;
        const char* text;
        int errors;
    };
    const Case cases[] = {
        {"-n", true, "disk", "a.txt                     exists, Skipped a.txt", 1},
        {"-n", false, "member", "Extracting a.txt", 0},
        {"-f", false, nullptr, "a.txt                     does not exists, Skipped a.txt", 1},
        {"-y", true, "member", "Extracting a.txt", 0},
        {"-hm", true, "member", "Extracting a.txt", 0},  // no message boxes: overwritten
    };
    for (const Case& c : cases) {
        fs::remove_all(dest);
        fs::create_directories(dest);
        if (c.exists) WriteBytes(dest / "a.txt", Bytes("disk"));
        CommandRun r = RunCommand("x " + arc.string() + " " + dest.string() + "/ " + c.switches + " -htc");
        EXPECT_EQ(r.rc, c.errors) << c.switches << "\n" << r.text;
        if (c.contents) EXPECT_EQ(Slurp(dest / "a.txt"), c.contents) << c.switches;
        else EXPECT_FALSE(fs::exists(dest / "a.txt")) << c.switches;
        EXPECT_NE(r.text.find(c.text), std::string::npos) << c.switches << "\n" << r.text;
    }
}

TEST(ExtractFolders, FoldersGoneOrReplacedBetweenRunsAreCheckedAgain) {
    // Every member goes to one folder, so each run starts in the folder the
    // run before ended in; between the runs the folder disappears, or a file
    // takes its place. Each run finds what is on the disk now, not what the
    // run before left.
    fs::path root = TempDir("folders");
    ArchiveBuilder b;
    b.Main();
    b.Stored("d\\one.txt", Bytes("one"));
    b.Stored("d\\two.txt", Bytes("two"));
    fs::path arc = b.Finish(root / "folders.arj");
    fs::path dest = root / "out";
    const std::string line = "x " + arc.string() + " " + dest.string() + "/ -y";
    const std::vector<std::string> all = {"d/one.txt", "d/two.txt"};

    CommandRun first = RunCommand(line);
    ASSERT_EQ(first.rc, 0) << first.text;
    EXPECT_EQ(FilesBelow(dest), all);

    fs::remove_all(dest / "d");
    CommandRun again = RunCommand(line);
    EXPECT_EQ(again.rc, 0) << again.text;
    EXPECT_EQ(FilesBelow(dest), all);
    EXPECT_EQ(Slurp(dest / "d" / "two.txt"), "two");
    EXPECT_NE(again.text.find("mkdir  "), std::string::npos) << again.text;

    fs::remove_all(dest);
    CommandRun fresh = RunCommand(line);
    EXPECT_EQ(fresh.rc, 0) << fresh.text;
    EXPECT_EQ(FilesBelow(dest), all);

    // A file where the folder was: the folder cannot be made.
    fs::remove_all(dest / "d");
    WriteBytes(dest / "d", Bytes("in the way"));
    CommandRun blocked = RunCommand(line);
    EXPECT_EQ(blocked.rc, ERROR_MAKEDIRECTORY) << blocked.text;
    // The error line names the system's error of the level that failed
    // (183, already exists).
    EXPECT_NE(blocked.text.find("(on CheckDirectory : 183)"), std::string::npos) << blocked.text;
    EXPECT_EQ(Slurp(dest / "d"), "in the way");
}

TEST(ExtractExisting, SameNameTwiceInOneRun) {
    // The second member finds the file the first one just made, in the
    // folder the first one went to.
    fs::path root = TempDir("twice");
    ArchiveBuilder b;
    b.Main();
    b.Stored("a.txt", Bytes("first"));
    b.Stored("a.txt", Bytes("second"));
    fs::path arc = b.Finish(root / "twice.arj");
    struct Case {
        const char* switches;
        const char* contents;
        int rc;
        const char* text;
    };
    const Case cases[] = {
        {"-y", "second", 0, "Extracting a.txt"},
        {"-n -hm", "first", 1, "a.txt                     exists, Skipped a.txt"},
        {"-f -hm", nullptr, 2, "a.txt                     does not exists, Skipped a.txt"},
    };
    int n = 0;
    for (const Case& c : cases) {
        fs::path dest = root / ("out" + std::to_string(n++));
        fs::create_directories(dest);
        CommandRun r = RunCommand("x " + arc.string() + " " + dest.string() + "/ " + c.switches + " -htc");
        EXPECT_EQ(r.rc, c.rc) << c.switches << "\n" << r.text;
        if (c.contents) EXPECT_EQ(Slurp(dest / "a.txt"), c.contents) << c.switches;
        else EXPECT_FALSE(fs::exists(dest / "a.txt")) << c.switches;
        EXPECT_NE(r.text.find(c.text), std::string::npos) << c.switches << "\n" << r.text;
    }
}

TEST(ExtractExisting, MembersThatMayNotCreateAFileDoNotAfterOneThatDid) {
    // The first member writes into the destination; the ones after it go to
    // the same folder but may not make a new file there: freshening only
    // replaces files, and a hidden or system member is not created without
    // permission for any attribute.
    fs::path root = TempDir("nocreate");
    ArchiveBuilder b;
    b.Main();
    b.Stored("a.txt", Bytes("archived a"));
    b.Stored("b.txt", Bytes("archived b"));
    b.StoredWithAttributes("h.txt", Bytes("archived h"), 0x22);
    fs::path arc = b.Finish(root / "nocreate.arj");
    struct Case {
        const char* switches;
        std::vector<std::string> files;
        std::vector<const char*> skipped;
    };
    const Case cases[] = {
        {"-f -hm -htc", {"a.txt"}, {"does not exists, Skipped b.txt", "does not exists, Skipped h.txt"}},
        {"-y -hm", {"a.txt", "b.txt"}, {"special attribute, Skipped h.txt"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        fs::path dest = root / ("out" + std::to_string(n++));
        fs::create_directories(dest);
        WriteBytes(dest / "a.txt", Bytes("old a"));
        fs::last_write_time(dest / "a.txt", fs::last_write_time(dest / "a.txt") - std::chrono::hours(24 * 365 * 20));
        CommandRun r = RunCommand("x " + arc.string() + " " + dest.string() + "/ " + c.switches);
        EXPECT_EQ(FilesBelow(dest), c.files) << c.switches << "\n" << r.text;
        for (const char* line : c.skipped) EXPECT_NE(r.text.find(line), std::string::npos) << line << "\n" << r.text;
        EXPECT_EQ(Slurp(dest / "a.txt"), "archived a") << c.switches;
    }
}

TEST(ExtractAttributes, DosMembersGetTheirAttributesAndTime) {
    fs::path root = TempDir("attr");
    fs::path arc = OneMember(root, "read only", 0, 0x21);
    fs::path dest = root / "out";
    // Without -a (the stored ExtractAttribute is 0) only the archive bit is set.
    CommandRun plain = RunCommand("x " + arc.string() + " " + (root / "plain").string() + "/ -y");
    ASSERT_EQ(plain.rc, 0) << plain.text;
    EXPECT_NE(fs::status(root / "plain" / "a.txt").permissions() & fs::perms::owner_write, fs::perms::none);
    CommandRun r = RunCommand("x " + arc.string() + " " + dest.string() + "/ -y -a");
    ASSERT_EQ(r.rc, 0) << r.text;
    auto perms = fs::status(dest / "a.txt").permissions();
    EXPECT_EQ(perms & fs::perms::owner_write, fs::perms::none);  // read-only
    // 0x56A51000: 2023-05-05 02:00:00 local time.
    qor::platform::FileTime local = 0;
    qor::platform::DosDateTimeToFileTime(0x56A5, 0x1000, local);
    qor::platform::FileTime utc = 0;
    qor::platform::LocalFileTimeToFileTime(local, utc);
    auto st = qor::platform::StatFile((dest / "a.txt").string());
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->times.write, utc);
    fs::permissions(dest / "a.txt", fs::perms::owner_write, fs::perm_options::add);
}

TEST(ExtractErrors, CrcFailureAndUnusedPatternsAreCounted) {
    fs::path root = TempDir("crc");
    ArchiveBuilder b;
    b.Main();
    std::vector<uint8_t> good = Bytes("good data");
    b.Stored("good.txt", good);
    std::vector<uint8_t> bad = Bytes("bad data!");
    b.Header(ArchiveBuilder::Basic(0, 0, 0, 0, 0x56A51000, uint32_t(bad.size()), uint32_t(bad.size()),
                                   Crc32(bad.data(), bad.size()) ^ 1, "bad.txt"));
    b.Raw(bad);
    fs::path arc = b.Finish(root / "crc.arj");

    // Test without message boxes: the CRC line, one error, result 0.
    CommandRun t = RunCommand("t " + arc.string() + " -hm");
    EXPECT_EQ(t.rc, 0);
    std::vector<std::string> lines = Lines(t.text);
    const std::string crcLine = "Testing    bad.txt" + std::string(25 - 7, ' ') + "  CRC error!";
    EXPECT_NE(std::find(lines.begin(), lines.end(), crcLine), lines.end()) << t.text;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Found     1 error(s)!"), lines.end()) << t.text;
    EXPECT_EQ(RunCommand("t " + arc.string() + " -hm -htc").rc, 1);

    // Extraction deletes the damaged file when no one can be asked.
    fs::path dest = root / "out";
    CommandRun x = RunCommand("x " + arc.string() + " " + dest.string() + "/ -hm");
    EXPECT_TRUE(fs::exists(dest / "good.txt"));
    EXPECT_FALSE(fs::exists(dest / "bad.txt")) << x.text;

    // A pattern that matches nothing counts as an error.
    CommandRun p = RunCommand("t " + arc.string() + " good.txt nothing.txt -hm -htc");
    EXPECT_EQ(p.rc, 1) << p.text;
}

TEST(ExtractErrors, MissingArchiveAndArgumentErrors) {
    fs::path root = TempDir("missing");
    CommandRun r = RunCommand("x " + (root / "absent").string() + " -hm");
    EXPECT_EQ(r.rc, ERROR_NOT_FIND_ARC_FILE);
    EXPECT_NE(r.text.find("absent.ARJ"), std::string::npos) << r.text;
    EXPECT_EQ(RunCommand("x -y -hm").rc, ERROR_NOT_ARC_FILE);
    EXPECT_EQ(RunCommand("x a.arj " + root.string() + "/...bad/ -hm").rc, ERROR_INVALID_PATH);
    PrepareLibrary();
    CallFrame frame;
    ASSERT_EQ(frame.enter(0), 0);
    EXPECT_EQ(frame.run([] { return KeltMain(nullptr); }), ERROR_INVALID_VALUE);
}

TEST(ExtractPrint, CommandPWritesMemberDataToTheOutput) {
    fs::path root = TempDir("print");
    fs::path arc = OneMember(root, "line one\nline two\n");
    CommandRun r = RunCommand("p " + arc.string() + " -hm");
    EXPECT_EQ(r.rc, 0);
    // The member's bytes as stored, then the line end that ends every command.
    EXPECT_EQ(r.text, "line one\nline two\n\r\n");
}

// Method-1 data whose first code-length table overfills the code space:
// a block of one symbol, then 19 code-length lengths of 1 bit each.
std::vector<uint8_t> DamagedHuffmanData() {
    std::string bits = "0000000000000001" "10011" "001001001" "00";
    for (int i = 0; i < 16; ++i) bits += "001";
    while (bits.size() % 8) bits += '0';
    bits += std::string(64, '0');
    std::vector<uint8_t> out;
    for (size_t i = 0; i < bits.size(); i += 8) out.push_back(uint8_t(std::stoi(bits.substr(i, 8), nullptr, 2)));
    return out;
}

TEST(ExtractDamaged, BadHuffmanCodeEndsTheCommandUnlessRecovering) {
    fs::path root = TempDir("huffman");
    ArchiveBuilder b;
    b.Main();
    std::vector<uint8_t> damaged = DamagedHuffmanData();
    b.Header(ArchiveBuilder::Basic(0, 0, 1, 0, 0x56A51000, uint32_t(damaged.size()), 100, 0, "broken.bin"));
    b.Raw(damaged);
    b.Stored("after.txt", Bytes("still here"));
    fs::path arc = b.Finish(root / "damaged.arj");

    fs::path dest = root / "stop";
    CommandRun stop = RunCommand("x " + arc.string() + " " + dest.string() + "/ -y -hm");
    EXPECT_EQ(stop.rc, ERROR_HUFFMAN_CODE) << stop.text;
    EXPECT_FALSE(fs::exists(dest / "broken.bin"));  // the partial file is deleted
    EXPECT_FALSE(fs::exists(dest / "after.txt"));

    fs::path rec = root / "recover";
    CommandRun r = RunCommand("x " + arc.string() + " " + rec.string() + "/ -y -hm -jr");
    EXPECT_EQ(r.rc, 0) << r.text;
    EXPECT_NE(r.text.find("Bad huffman code. (on make_table"), std::string::npos) << r.text;
    EXPECT_FALSE(fs::exists(rec / "broken.bin"));
    EXPECT_EQ(Slurp(rec / "after.txt"), "still here");
    EXPECT_NE(r.text.find("Found     1 error(s)!"), std::string::npos) << r.text;
}

// A member that declares 1 GiB but holds a few dozen bytes of data, under
// each decoder family: testing and extracting end at once with the
// damaged-data error and leave no output file.
TEST(ExtractDamaged, DeclaredSizeFarBeyondTheDataEndsAtOnce) {
    fs::path root = TempDir("declared");
    for (int method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        ArchiveBuilder b;
        b.Main();
        const std::vector<uint8_t> data = FortyLetters(method);
        b.Header(ArchiveBuilder::Basic(0, 0, method, 0, 0x56A51000, uint32_t(data.size()), 0x40000000, 0,
                                       "huge.bin"));
        b.Raw(data);
        fs::path arc = b.Finish(root / ("m" + std::to_string(method) + ".arj"));
        const auto start = std::chrono::steady_clock::now();
        CommandRun t = RunCommand("t " + arc.string() + " -hm");
        ASSERT_EQ(t.rc, ERROR_HUFFMAN_CODE) << t.text;
        EXPECT_NE(t.text.find("Bad huffman code. (on fillbuf)"), std::string::npos) << t.text;
        fs::path dest = root / ("out" + std::to_string(method));
        CommandRun x = RunCommand("x " + arc.string() + " " + dest.string() + "/ -y -hm");
        EXPECT_EQ(x.rc, ERROR_HUFFMAN_CODE) << x.text;
        EXPECT_FALSE(fs::exists(dest / "huge.bin"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

int g_enumCalls = 0;
int SkipSecondMember(void*) { return ++g_enumCalls == 2 ? 0 : 1; }

TEST(ExtractCallback, EnumerationCallbackSkipsMembersSilently) {
    fs::path root = TempDir("enum");
    ArchiveBuilder b;
    b.Main();
    b.Stored("one.txt", Bytes("1"));
    b.Stored("two.txt", Bytes("2"));
    b.Stored("three.txt", Bytes("3"));
    fs::path arc = b.Finish(root / "e.arj");
    PrepareLibrary();
    g_enumCalls = 0;
    ASSERT_NE(SetEnumMembersProc(&SkipSecondMember, ENUM_KIND), 0);
    CommandRun r = RunCommand("x " + arc.string() + " " + (root / "out").string() + "/ -y -hm");
    ClearEnumMembersProc();
    EXPECT_EQ(r.rc, 0) << r.text;
    EXPECT_EQ(g_enumCalls, 3);
    EXPECT_EQ(FilesBelow(root / "out"), (std::vector<std::string>{"one.txt", "three.txt"}));
    EXPECT_EQ(r.text.find("two.txt"), std::string::npos) << r.text;  // no message, no error
    EXPECT_EQ(r.text.find("error(s)"), std::string::npos) << r.text;
}

// One command must not change the next: the same extraction into a fresh
// folder writes the same text. A member in a folder, then the file ends
// where the next header should be: the read error's report shows the system
// error number of the last failed look-up, which the folder remembered from
// the command before used to change (found by fuzzing).
TEST(ExtractState, TheSameCommandIntoAFreshFolderWritesTheSameText) {
    fs::path root = TempDir("again");
    ArchiveBuilder b;
    b.Main();
    b.Stored("sub\\a.txt", Bytes("data"));
    fs::path arc = root / "a.arj";
    WriteBytes(arc, b.bytes);  // no end marker
    std::string texts[2];
    for (std::string& text : texts) {
        fs::remove_all(root / "out");
        CommandRun r = RunCommand("x " + arc.string() + " " + (root / "out").string() + "/ -y -hm");
        EXPECT_EQ(r.rc, ERROR_CANNOT_READ) << r.text;
        EXPECT_EQ(Slurp(root / "out" / "sub" / "a.txt"), "data");
        text = r.text;
    }
    EXPECT_EQ(texts[0], texts[1]);
}

int ProcessMember(void*) { return 1; }

// A UNIX-host name is kept as stored, so it need not be UTF-8; a wide
// enumeration record then holds "-ERR-" for the output path. A callback
// that leaves the path alone must not turn the member into a file of that
// name (found by fuzzing: after a name that drops the destination, the file
// "-ERR-" landed in the current folder).
TEST(ExtractCallback, AWideCallbackLeavesANameThatIsNoUtf8InTheDestination) {
    fs::path root = TempDir("enumwide");
    ArchiveBuilder b;
    b.Main();
    b.Stored("\xE7\xF1\xE2.txt", Bytes("data"), 2);
    fs::path arc = b.Finish(root / "w.arj");
    PrepareLibrary();
    ASSERT_NE(SetEnumMembersProc(&ProcessMember, ENUM_KIND_64W), 0);
    CommandRun r = RunCommand("x " + arc.string() + " " + (root / "out").string() + "/ -y -hm");
    ClearEnumMembersProc();
    EXPECT_EQ(r.rc, 0) << r.text;
    EXPECT_FALSE(fs::exists(root / "out" / "-ERR-"));
    EXPECT_EQ(Slurp(root / "out" / "\xE7\xF1\xE2.txt"), "data");
}

TEST(ExtractExecutables, CheckedOnlyWithTheLevelBitAndAnsweredSkipByDefault) {
    fs::path root = TempDir("exec");
    ArchiveBuilder b;
    b.Main();
    b.Stored("run.exe", Bytes("MZ"));
    b.Stored("tool.py", Bytes("print()"));
    b.Stored("read.me", Bytes("text"));
    fs::path arc = b.Finish(root / "x.arj");
    struct Case {
        const char* switches;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"-y", {"read.me", "run.exe", "tool.py"}},             // level 1: no check
        {"-y -htp9", {"read.me", "tool.py"}},                   // the dialog's default: Skip
        {"-y -htp9 -hm", {"read.me", "run.exe", "tool.py"}},   // nobody to ask: extracted
        {"-y -htp9 -hzzpy", {"read.me", "run.exe"}},            // the user's list
        {"-y -htp9 -hzz-", {"read.me", "run.exe", "tool.py"}},  // check off
    };
    int n = 0;
    for (const Case& c : cases) {
        ScriptedUiScope scope;
        fs::path dest = root / ("out" + std::to_string(n++));
        CommandRun r = RunCommand("x " + arc.string() + " " + dest.string() + "/ " + c.switches);
        EXPECT_EQ(r.rc, 0) << c.switches << "\n" << r.text;
        EXPECT_EQ(FilesBelow(dest), c.files) << c.switches << "\n" << r.text;
        if (c.files.size() == 2) {
            EXPECT_NE(r.text.find(" executable file, Skipped "), std::string::npos) << r.text;
        }
    }
}

TEST(ExtractTotals, CountingPassChangesNothingButTheProgress) {
    fs::path root = TempDir("totals");
    ArchiveBuilder b;
    b.Main();
    b.Stored("a.txt", Bytes("aaa"));
    b.Stored("b.txt", Bytes("bbbb"));
    fs::path arc = b.Finish(root / "t.arj");
    ScriptedUiScope scope;
    CommandRun r = RunCommand("x " + arc.string() + " " + (root / "out").string() + "/ -y -hn");
    EXPECT_EQ(r.rc, 0) << r.text;
    EXPECT_EQ(FilesBelow(root / "out"), (std::vector<std::string>{"a.txt", "b.txt"}));
    // The progress window showed the member counter against the total.
    bool sawTotal = false;
    for (const auto& e : scope.ui->events())
        for (const auto& [id, value] : e.progressFields)
            if (value.find("/2]") != std::string::npos) sawTotal = true;
    EXPECT_TRUE(sawTotal);
}

TEST(ExtractQuestions, AbsolutePathAnswers) {
    fs::path root = TempDir("abs");
    ArchiveBuilder b;
    b.Main();
    b.Stored("\\etc\\x.txt", Bytes("x"));
    b.Stored("\\etc\\y.txt", Bytes("y"));
    fs::path arc = b.Finish(root / "abs.arj");
    struct Case {
        const char* what;
        qor::platform::DialogResult answer;
        int rc;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        // Asked once; both members then go below the destination.
        {"relative", Choose(21), 0, {"etc/x.txt", "etc/y.txt"}},
        // Treated as invalid paths: the invalid-path question follows, and
        // its save dialog is cancelled, so both are skipped.
        {"invalid", Choose(22), 0, {}},
        {"cancel", Choose(21, qor::platform::IDCANCEL), ERROR_INVALID_PATH, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        ScriptedUiScope scope;
        scope.ui->answerDialog(c.answer);
        fs::path dest = root / ("out" + std::to_string(n++));
        fs::create_directories(dest);
        CommandRun r = RunCommand("x " + arc.string() + " " + dest.string() + "/ -y");
        EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.text;
        EXPECT_EQ(FilesBelow(dest), c.files) << c.what << "\n" << r.text;
        int absoluteQuestions = 0;
        for (const auto& e : scope.ui->events())
            if (e.kind == qor::platform::ScriptedEvent::Dialog && e.dialog.title == "Absolute path") ++absoluteQuestions;
        EXPECT_EQ(absoluteQuestions, 1) << c.what;
        for (const std::string& f : FilesBelow(root)) EXPECT_TRUE(f == "abs.arj" || f.rfind("out", 0) == 0) << f;
    }
}

std::vector<uint32_t> g_codes;
uint32_t g_cancelOn = 99;
int RecordCodes(HWND, uint32_t, uint32_t code, void*) {
    g_codes.push_back(code);
    return code == g_cancelOn ? 0 : 1;
}

TEST(ExtractNotifications, OwnerCallbackHearsEachStepAndCanCancel) {
    fs::path root = TempDir("notify");
    ArchiveBuilder b;
    b.Main();
    b.Stored("a.txt", Bytes("aaa"));
    b.Stored("b.txt", Bytes("bbbb"));
    fs::path arc = b.Finish(root / "n.arj");
    PrepareLibrary();
    ASSERT_EQ(SetOwnerWindowEx(0, &RecordCodes, NOTIFY_KIND_EX), 1);

    g_codes.clear();
    g_cancelOn = 99;
    // -i: no progress window, so the owner is notified.
    CommandRun r = RunCommand("x " + arc.string() + " " + (root / "out").string() + "/ -y -i");
    EXPECT_EQ(r.rc, 0) << r.text;
    ASSERT_FALSE(g_codes.empty());
    EXPECT_EQ(g_codes.front(), NotifyArchiveBeginCode);
    EXPECT_EQ(g_codes.back(), NotifyEndCode);
    EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), NotifyMemberBeginCode), 2);
    EXPECT_GE(std::count(g_codes.begin(), g_codes.end(), NotifyProgressCode), 2);

    // With the progress window shown nothing is sent.
    g_codes.clear();
    {
        ScriptedUiScope scope;
        RunCommand("x " + arc.string() + " " + (root / "out2").string() + "/ -y");
    }
    EXPECT_TRUE(g_codes.empty());

    // A zero answer to a member's start cancels the command.
    g_codes.clear();
    g_cancelOn = NotifyMemberBeginCode;
    CommandRun c = RunCommand("x " + arc.string() + " " + (root / "out3").string() + "/ -y -i");
    EXPECT_EQ(c.rc, ERROR_USER_CANCEL) << c.text;
    EXPECT_FALSE(fs::exists(root / "out3" / "a.txt"));

    // So does a zero answer to a member's progress, even its last one: the
    // member's file goes with it.
    g_codes.clear();
    g_cancelOn = NotifyProgressCode;
    CommandRun p = RunCommand("x " + arc.string() + " " + (root / "out4").string() + "/ -y -i");
    EXPECT_EQ(p.rc, ERROR_USER_CANCEL) << p.text;
    EXPECT_TRUE(fs::exists(root / "out4"));
    EXPECT_EQ(FilesBelow(root / "out4"), std::vector<std::string>{}) << p.text;
    KillOwnerWindowEx(0);
}

// A volume of a set: one stored member that continues on the next volume
// (and, with `continued`, from the one before).
void WriteVolume(const fs::path& path, const std::string& piece, bool continued, bool continues = true) {
    ArchiveBuilder b;
    b.Main();
    b.Stored("big.txt", Bytes(piece), 0, (continues ? MEMBER_FLAG_VOLUME : 0) | (continued ? MEMBER_FLAG_EXTFILE : 0));
    b.Finish(path);
}

// Nobody answers the questions here (no answers are queued): a missing
// piece, or a set whose names come round again, ends the command at once,
// and the member left incomplete fails and leaves no file.
TEST(ExtractVolumes, MissingOrRepeatedPiecesEndTheSet) {
    fs::path root = TempDir("volumes");
    WriteVolume(root / "set.arj", "first piece, ", false);
    fs::create_directories(root / "out");
    {
        ScriptedUiScope scope;
        CommandRun r = RunCommand("x " + (root / "set.arj").string() + " " + (root / "out").string() + "/ -v -y -htc");
        EXPECT_EQ(r.rc, 1) << r.text;
        EXPECT_EQ(FilesBelow(root / "out"), std::vector<std::string>{}) << r.text;
        EXPECT_NE(r.text.find("Cancel extracting multivolume File"), std::string::npos) << r.text;
        EXPECT_NE(r.text.find("Skipped big.txt"), std::string::npos) << r.text;
        EXPECT_LE(scope.ui->events().size(), 4u);  // one question, one "Can't open file", the progress
    }
    // With the piece there the member is whole.
    WriteVolume(root / "set.a01", "second piece", true, false);
    CommandRun whole = RunCommand("x " + (root / "set.arj").string() + " " + (root / "out").string() + "/ -v -y -htc");
    EXPECT_EQ(whole.rc, 0) << whole.text;
    EXPECT_EQ(Slurp(root / "out" / "big.txt"), "first piece, second piece");

    // 101 volumes whose derived names wrap from c.a99 to c.a00 and then to
    // c.a01 again, each continuing: every volume is read once.
    fs::path ring = TempDir("ring");
    WriteVolume(ring / "c.arj", "x", false);
    for (int n = 0; n <= 99; ++n) {
        char ext[8];
        std::snprintf(ext, sizeof ext, "a%02d", n);
        WriteVolume(ring / ("c." + std::string(ext)), "x", true);
    }
    CommandRun t = RunCommand("t " + (ring / "c.arj").string() + " -v -y -htc");
    EXPECT_EQ(t.rc, 1) << t.text.substr(0, 2000);
    size_t testedLines = 0;
    for (const std::string& line : Lines(t.text)) testedLines += line.rfind("Testing", 0) == 0;
    EXPECT_EQ(testedLines, 101u);
}

}  // namespace
}  // namespace kelt
