// The common-archiver bindings against stand-in libraries that record their
// calls: command lines, call order, stubs for missing names, pre-delete of
// the target, and the ARJ member's own steps (the name that landed, the
// error count, volume sets, the UTF-8 name).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "bindings/common_archivers.h"
#include "bindings/Kelt32.h"
#include "bindings/archiver_binding.h"
#include "qor/platform/ui.h"
#include "unpacker/shell/testutil/scratch.h"

namespace qor::bindings {
namespace {

using testutil::ReadFile;
using testutil::ReadLines;
using testutil::WriteFile;

// Names arrive in code page 866 in the OEM tests; set before anything reads it.
const bool kOemCodePageSet = (setenv("QOR_OEMCP", "866", 1), true);

constexpr platform::HWND kOwner = 4242;

class ArchiverBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kOemCodePageSet);
        dir_ = testutil::MakeScratchDir();
        ASSERT_FALSE(dir_.empty());
        dest_ = dir_ + "/out dir";
        std::filesystem::create_directories(dest_);
        log_ = dir_ + "/calls.log";
        setenv("FAKE_ARC_LOG", log_.c_str(), 1);
        unsetenv("FAKE_ARC_MEMBER");
        unsetenv("FAKE_ARC_RESULT");
        unsetenv("FAKE_ARC_WRITE");
        unsetenv("FAKE_ARC_OSTYPE");
        unsetenv("FAKE_ARC_MODE");
        unsetenv("FAKE_ARC_LANDED");
    }
    void TearDown() override {
        unsetenv("FAKE_ARC_LOG");
        unsetenv("FAKE_ARC_MEMBER");
        std::filesystem::remove_all(dir_);
    }

    // The module's own profile, loading the stand-in from the test folder.
    static ArchiverProfile AtFake(ArchiverProfile profile, const std::string& file) {
        profile.libraryPath = std::string(FAKE_ARCHIVER_DIR) + "/" + file;
        return profile;
    }
    std::vector<std::string> Calls() const { return ReadLines(log_); }
    // As the program calls each member: the ARJ member through its module.
    static std::string Extract(ArchiverBinding& binding, const std::string& archive,
                               const std::string& dest) {
        if (binding.profile().module == "Kelt32") return Kelt32::ExtractFirstWith(binding, kOwner, archive, dest);
        return binding.ExtractFirst(kOwner, archive, dest);
    }

    testutil::ScriptedUiScope ui_;
    std::string dir_, dest_, log_;
};

struct MemberCase {
    const char* module;
    ArchiverProfile (*profile)();
    const char* file;
    const char* commandPrefix;  // the format up to the first argument
    const char* commandSuffix;  // switches after the arguments
    bool preDeletes;
    bool watchesOutput;         // sets the enumeration callback around the command
};

ArchiverProfile MorlProfile() { return Profile(CommonArchiver::morl32); }
ArchiverProfile KeltProfile() { return Kelt32::Profile(); }
ArchiverProfile Yz1Profile() { return Profile(CommonArchiver::unyz1); }
ArchiverProfile BgaProfile() { return Profile(CommonArchiver::bga32); }
ArchiverProfile TarProfile() { return Profile(CommonArchiver::tar32); }

const MemberCase kMembers[] = {
    {"morl32", MorlProfile, "MORL32.DLL", "e /mn ", "", true, false},
    {"Kelt32", KeltProfile, "Kelt32J.DLL", "e ", " -htc", true, true},
    {"unyz1", Yz1Profile, "Yz1.DLL", "x -n -r -a -o ", "", true, false},
    {"bga32", BgaProfile, "Bga32.DLL", "x -n -r -a -o ", "", false, false},
    {"tar32", TarProfile, "tar32.DLL", "-x --display-dialog=0 --use-directory=0 ", "", true, false},
};

// Every member: the calls in order with their arguments, the exact command
// line (quotes, trailing backslash, blanks kept inside one argument), and a
// read-only file of the member's name deleted first by all but bga32.
TEST_F(ArchiverBindingTest, CallsCommandLineAndPreDeletePerMember) {
    for (const auto& member : kMembers) {
        SCOPED_TRACE(member.module);
        std::filesystem::remove(log_);
        setenv("FAKE_ARC_MEMBER", "read me.txt", 1);
        const std::string target = dest_ + "/read me.txt";
        WriteFile(target, "old");
        testutil::MakeReadOnly(target);

        ArchiverBinding binding(AtFake(member.profile(), member.file));
        binding.Bind();
        ASSERT_TRUE(binding.loaded());
        const std::string archive = dir_ + "/my arc.bin";
        const std::string name = Extract(binding, archive, dest_ + "\\");

        EXPECT_EQ(name, "read me.txt");
        EXPECT_EQ(ReadFile(target), "extracted");
        const std::string expectedLine = std::string(member.commandPrefix) + "\"" + archive + "\" \"" +
                                         dest_ + "\\\" \"read me.txt\"" + member.commandSuffix;
        std::vector<std::string> expected = {
            "OpenArchive owner=4242 path=" + archive + " mode=0",
            "FindFirst handle=ok pattern=*.*",
            "CloseArchive handle=ok",
            "Command owner=4242 line=" + expectedLine + " output=null size=0 target=" +
                (member.preDeletes ? "absent" : "existing"),
        };
        if (member.watchesOutput) {
            expected.insert(expected.begin() + 3, "SetEnumMembersProc");
            expected.push_back("ClearEnumMembersProc");
        }
        EXPECT_EQ(Calls(), expected);
        EXPECT_TRUE(ui_.boxTexts().empty());
        std::filesystem::remove(target);
    }
}

TEST_F(ArchiverBindingTest, EntriesResolvedOneByOne) {
    ArchiverBinding morl(AtFake(Profile(CommonArchiver::morl32), "MORL32.DLL"));
    ArchiverBinding kelt(AtFake(Kelt32::Profile(), "Kelt32J.DLL"));
    EXPECT_EQ(morl.entryCount(), 41u);
    EXPECT_EQ(kelt.entryCount(), 45u);
    morl.Bind();
    // The stand-in lacks most names; those it has are bound all the same.
    EXPECT_TRUE(morl.isBound("GetVersion"));
    EXPECT_FALSE(morl.isBound("GetSubVersion"));
    EXPECT_TRUE(morl.isBound("OpenArchive"));
    EXPECT_TRUE(morl.isBound(""));
    EXPECT_TRUE(morl.isBound("CloseArchive"));
    morl.Release();
    EXPECT_FALSE(morl.isBound("OpenArchive"));
}

// Without its library every member shows four "PANIC!!" boxes, in call
// order, and reports nothing extracted.
TEST_F(ArchiverBindingTest, MissingLibraryShowsFourPanicBoxes) {
    struct Case { ArchiverProfile (*profile)(); const char* prefix; const char* suffix; };
    const Case cases[] = {
        {MorlProfile, "Morl", ": LHA.DLL not loaded."},
        {KeltProfile, "Kelt", ": Kelt.DLL not loaded."},
        {Yz1Profile, "Yz1", ": YZ!.DLL not loaded."},
        {BgaProfile, "Bga", ": BGA.DLL not loaded."},
        {TarProfile, "Tar", ": TAR32.DLL not loaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        ui_.ui().clear();
        ArchiverProfile profile = c.profile();
        profile.libraryPath = dir_ + "/absent/" + profile.prefix + ".DLL";
        ArchiverBinding binding(profile);
        binding.Bind();
        EXPECT_FALSE(binding.loaded());
        EXPECT_EQ(Extract(binding, dir_ + "/a.bin", dest_ + "\\"), "");
        const std::string p = c.prefix;
        EXPECT_EQ(ui_.boxTexts(), (std::vector<std::string>{p + "OpenArchive" + c.suffix,
                                                            p + "FindFirst" + c.suffix,
                                                            p + "CloseArchive" + c.suffix, p + c.suffix}));
        for (const auto& e : ui_.ui().events()) {
            EXPECT_EQ(e.title, "PANIC!!");
            EXPECT_EQ(e.flags, platform::MB_OK | platform::MB_ICONSTOP);
        }
    }
}

// A library without FindFirst: only that call shows a box; with no member
// name the command runs with an empty third argument and nothing counts as
// extracted even though the command answers 0.
TEST_F(ArchiverBindingTest, SingleMissingEntryShowsOnlyItsBox) {
    ArchiverBinding binding(AtFake(Profile(CommonArchiver::morl32), "partial/MORL32.DLL"));
    binding.Bind();
    ASSERT_TRUE(binding.loaded());
    EXPECT_EQ(binding.ExtractFirst(kOwner, dir_ + "/a.lzh", dest_ + "\\"), "");
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>{"MorlFindFirst: LHA.DLL not loaded."});
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], "Command owner=4242 line=e /mn \"" + dir_ + "/a.lzh\" \"" + dest_ +
                            "\\\" \"\" output=null size=0 target=absent");
    EXPECT_TRUE(std::filesystem::is_directory(dest_));
}

TEST_F(ArchiverBindingTest, NonZeroCommandResultIsFailureWithoutMessage) {
    setenv("FAKE_ARC_RESULT", "32779", 1);
    ArchiverBinding binding(AtFake(Profile(CommonArchiver::tar32), "tar32.DLL"));
    binding.Bind();
    EXPECT_EQ(binding.ExtractFirst(kOwner, dir_ + "/a.tar", dest_ + "\\"), "");
    EXPECT_TRUE(ui_.boxTexts().empty());
    unsetenv("FAKE_ARC_RESULT");
}

// The ARJ member's stored name is in the OEM code page (866 here): the file
// ends up under its UTF-8 name, replacing an older read-only file of that
// name; a plain ASCII name is left as the library wrote it.
TEST_F(ArchiverBindingTest, KeltRenamesOemNameToUtf8) {
    const std::string oemName = "\x8f\xe0\xa8\xa2\xa5\xe2.txt";  // "Привет.txt" in 866
    const std::string utf8Name = "Привет.txt";
    setenv("FAKE_ARC_MEMBER", oemName.c_str(), 1);
    WriteFile(dest_ + "/" + utf8Name, "old");
    testutil::MakeReadOnly(dest_ + "/" + utf8Name);

    ArchiverBinding binding(AtFake(Kelt32::Profile(), "Kelt32J.DLL"));
    binding.Bind();
    EXPECT_EQ(Extract(binding, dir_ + "/a.arj", dest_ + "\\"), utf8Name);
    EXPECT_EQ(ReadFile(dest_ + "/" + utf8Name), "extracted");
    EXPECT_FALSE(std::filesystem::exists(dest_ + "/" + oemName));

    // The other members report the stored name as it is.
    std::filesystem::remove(dest_ + "/" + utf8Name);
    ArchiverBinding morl(AtFake(Profile(CommonArchiver::morl32), "MORL32.DLL"));
    morl.Bind();
    EXPECT_EQ(morl.ExtractFirst(kOwner, dir_ + "/a.lzh", dest_ + "\\"), oemName);
    EXPECT_TRUE(std::filesystem::exists(dest_ + "/" + oemName));

    setenv("FAKE_ARC_MEMBER", "README.TXT", 1);
    EXPECT_EQ(Extract(binding, dir_ + "/b.arj", dest_ + "\\"), "README.TXT");
    EXPECT_EQ(ReadFile(dest_ + "/README.TXT"), "extracted");
}

// "e" writes a member stored under folders without them; the name reported
// is the one it got there, told by the library's enumeration callback (a
// UNIX-host name has its folders cleaned into the name), or else the part
// after the last separator. An older read-only file of that name is
// replaced.
TEST_F(ArchiverBindingTest, KeltReportsTheNameThatLanded) {
    struct Case { const char* stored; bool libraryTells; };
    const Case cases[] = {
        {"src\\lib\\util\\code.bin", true},
        {"src-lib-util-code.bin", true},
        {"src\\lib\\util\\code.bin", false},
        {"src/lib/util/code.bin", false},
    };
    setenv("FAKE_ARC_LANDED", "code.bin", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        setenv("FAKE_ARC_MEMBER", c.stored, 1);
        const std::string target = dest_ + "/code.bin";
        WriteFile(target, "old");
        testutil::MakeReadOnly(target);
        ArchiverProfile profile = AtFake(Kelt32::Profile(), "Kelt32J.DLL");
        if (!c.libraryTells) profile.extraEntries.resize(2);  // no enumeration callback
        ArchiverBinding binding(profile);
        binding.Bind();
        EXPECT_EQ(Extract(binding, dir_ + "/a.arj", dest_ + "\\"), "code.bin");
        EXPECT_EQ(ReadFile(target), "extracted");
        EXPECT_TRUE(ui_.boxTexts().empty());
        std::filesystem::remove(target);
    }
}

// The ARJ command asks for the error count, so a member that failed or was
// skipped (a CRC error whose file the user kept) is no success; a first
// member that goes on in the next volume is followed through the set.
TEST_F(ArchiverBindingTest, KeltCountsErrorsAndFollowsVolumeSets) {
    struct Case { const char* mode; const char* result; const char* switches; bool extracted; };
    const Case cases[] = {
        {" B 1   ", "0", " -htc", true},
        {" B 1   ", "1", " -htc", false},
        {" B 1 V ", "0", " -htc -v -jyv+", true},
        {" B 1 VX", "2", " -htc -v -jyv+", false},
    };
    ArchiverBinding binding(AtFake(Kelt32::Profile(), "Kelt32J.DLL"));
    binding.Bind();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + c.result);
        std::filesystem::remove(log_);
        setenv("FAKE_ARC_MODE", c.mode, 1);
        setenv("FAKE_ARC_RESULT", c.result, 1);
        EXPECT_EQ(Extract(binding, dir_ + "/a.arj", dest_ + "\\"), c.extracted ? "FIRST.TXT" : "");
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), 6u);
        const std::string line = "\"" + dest_ + "\\\" \"FIRST.TXT\"" + c.switches + " output=null";
        EXPECT_NE(calls[4].find(line), std::string::npos) << calls[4];
    }
}

// Names are converted from the OEM code page (866 here) unless a host other
// than MS-DOS stored a valid UTF-8 name, as arj on Linux does.
TEST_F(ArchiverBindingTest, KeltNameToUtf8ByHost) {
    struct Case { const char* stored; const char* osType; const char* name; };
    const Case cases[] = {
        {"Отчёт за год.txt", "2", "Отчёт за год.txt"},
        {"\x8e\xe2\xe7\xf1\xe2.txt", "2", "Отчёт.txt"},
        {"\x8e\xe2\xe7\xf1\xe2.txt", "0", "Отчёт.txt"},
        // Valid as UTF-8 too, but an MS-DOS host means code page 866.
        {"\xe0\xa8\xad.txt", "0", "рин.txt"},
        {"plain.txt", "2", "plain.txt"},
    };
    ArchiverBinding binding(AtFake(Kelt32::Profile(), "Kelt32J.DLL"));
    binding.Bind();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("FAKE_ARC_MEMBER", c.stored, 1);
        setenv("FAKE_ARC_OSTYPE", c.osType, 1);
        EXPECT_EQ(Extract(binding, dir_ + "/a.arj", dest_ + "\\"), c.name);
        EXPECT_EQ(ReadFile(dest_ + "/" + c.name), "extracted");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dest_), std::filesystem::directory_iterator()), 1);
        std::filesystem::remove(dest_ + "/" + c.name);
    }
}

// A stored name that leaves the destination is never used to delete a file
// outside it.
TEST_F(ArchiverBindingTest, NameOutsideDestinationIsNotPreDeleted) {
    setenv("FAKE_ARC_MEMBER", "../keep.txt", 1);
    setenv("FAKE_ARC_WRITE", "0", 1);
    WriteFile(dir_ + "/keep.txt", "keep");
    ArchiverBinding binding(AtFake(Profile(CommonArchiver::morl32), "MORL32.DLL"));
    binding.Bind();
    binding.ExtractFirst(kOwner, dir_ + "/a.lzh", dest_ + "\\");
    EXPECT_EQ(ReadFile(dir_ + "/keep.txt"), "keep");
    unsetenv("FAKE_ARC_WRITE");
}

TEST(ArchiverHelpers, CommandLineTakesTextsAsTheyAre) {
    EXPECT_EQ(FormatCommandLine("e \"%s\" \"%s\" \"%s\"", "C:\\a b.arj", "D:\\out\\", "100%s.txt"),
              "e \"C:\\a b.arj\" \"D:\\out\\\" \"100%s.txt\"");
}

TEST(ArchiverHelpers, MemberArgumentsAreOnePatternAndNothingElse) {
    struct Case { const char* stored; const char* argument; };
    const Case cases[] = {
        {"readme.txt", "readme.txt"}, {"dir\\a-b!c.txt", "dir\\a-b!c.txt"},
        {"-hy/tmp/log", "?hy/tmp/log"}, {"/hy/etc/x", "?hy/etc/x"}, {"!/etc/passwd", "?/etc/passwd"},
        {"a\" -hy/tmp/x \"b", "a? -hy/tmp/x ?b"}, {"a\tb\rc", "a?b?c"},
    };
    for (const auto& c : cases) EXPECT_EQ(MemberArgument(c.stored), c.argument) << c.stored;
}

TEST(ArchiverHelpers, ContainedNames) {
    struct Case { const char* name; bool contained; };
    const Case cases[] = {
        {"a.txt", true}, {"dir\\a.txt", true}, {"..a", true}, {"", false}, {"..", false},
        {"..\\a", false}, {"a/../b", false}, {"\\a", false}, {"/etc/passwd", false}, {"C:a", false},
        // The destination itself, and names Windows reads as "." or "..".
        {".", false}, {"a/.", false}, {"...", false}, {". .", false}, {"a\\.. ", false}, {"...a", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsContainedName(c.name), c.contained) << c.name;
}

TEST(ArchiverHelpers, MemberRecordNameStopsAtFieldEnd) {
    MemberRecord record;
    EXPECT_EQ(record.FileName(), "");
    std::fill(record.data(), record.data() + MemberRecordLayout::kSize, 'x');
    EXPECT_EQ(record.FileName(), std::string(MemberRecordLayout::kFileNameSize, 'x'));
    record.data()[26 + 3] = 0;
    EXPECT_EQ(record.FileName(), "xxx");
}

}  // namespace
}  // namespace qor::bindings
