// The packer plug-in host through a test-double plug-in: the records and
// calls each wrapper makes, the destination texts of every wrapper module,
// and the rules for stored names.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "bindings/wcx_modules.h"
#include "outside_fakes.h"

namespace qor::bindings {
namespace {

using testutil::FakeOutside;
using WcxHost = FakeOutside;

// The row of a wrapper module, with the test double as its plug-in.
PluginProfile DoubleOf(std::string_view module) {
    const WcxPlugin* host = PluginModule(module);
    EXPECT_NE(host, nullptr) << module;
    PluginProfile profile = host ? host->profile() : PluginModules().front();
    profile.libraryPath = FakeOutside::Double("plugin.wcx");
    return profile;
}

TEST_F(WcxHost, RecordsAndCallsOfOneExtraction) {
    const std::string archive = Archive("a.7z", {"first.txt", "second.txt"});
    WcxPlugin plugin(DoubleOf("wr7zipwcx"));
    EXPECT_EQ(plugin.ExtractFirst(archive, dest), "first.txt");
    EXPECT_EQ(testutil::ReadFile(dir + "/out/first.txt"), "data of first.txt");
    const std::vector<std::string> expected = {
        "SetProcessDataProc handle=0 proc=set",
        "OpenArchive name=\"" + archive + "\" mode=1 rest=0",
        "SetProcessDataProc handle=open proc=set",
        "ReadHeader zeroed=yes",
        "ProcessFile op=2 path=\"\" name=\"" + dest + "first.txt\" progress=1",
        "CloseArchive",
    };
    EXPECT_EQ(Calls(), expected);

    // The callback with handle 0 goes in once, when the plug-in is bound.
    ClearCalls();
    EXPECT_EQ(plugin.ExtractFirst(archive, dest), "first.txt");
    EXPECT_EQ(Calls().front(), expected[1]);
}

TEST_F(WcxHost, EveryModulePassesItsDestination) {
    // module -> path text ("" an empty text, null none at all, folder the
    // destination) and name text (full: the target path, member: the name)
    const std::map<std::string, std::pair<std::string, std::string>> rows = {
        {"wr7zipwcx", {"\"\"", "full"}},        {"wrhawcx", {"folder", "full"}},
        {"wrmawcx", {"folder", "member"}},      {"wrppmwcx", {"\"\"", "full"}},
        {"wrjzwcx", {"null", "full"}},          {"wrjbzlpwcx", {"null", "full"}},
        {"wrelkawcx", {"null", "full"}},        {"wrsssrwcx", {"null", "full"}},
        {"wrxdcwcx", {"null", "full"}},         {"wrtbz2wcx", {"null", "full"}},
    };
    ASSERT_EQ(PluginModules().size(), rows.size());
    const std::string archive = Archive("a.arc", {"sub\\m.txt"});
    for (const auto& row : PluginModules()) {
        SCOPED_TRACE(row.module);
        const auto& [path, name] = rows.at(row.module);
        ClearCalls();
        std::filesystem::remove(dir + "/out/m.txt");
        WcxPlugin plugin(DoubleOf(row.module));
        // The member lands without its stored folders.
        EXPECT_EQ(plugin.ExtractFirst(archive, dest), "m.txt");
        EXPECT_TRUE(std::filesystem::exists(dir + "/out/m.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir + "/out/sub"));
        const std::string pathText = path == "folder" ? "\"" + dest + "\"" : path;
        const std::string nameText = name == "full" ? "\"" + dest + "m.txt\"" : "\"m.txt\"";
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), row.registersAtBind ? 6u : 5u);
        EXPECT_EQ(calls.front() == "SetProcessDataProc handle=0 proc=set", row.module != "wrtbz2wcx");
        EXPECT_EQ(calls[calls.size() - 2], "ProcessFile op=2 path=" + pathText + " name=" + nameText + " progress=1");
    }
}

TEST_F(WcxHost, FailuresCloseWhatWasOpened) {
    struct Case {
        std::vector<std::string> archive;
        std::string lastCall;
        bool extracts;  // whether ProcessFile is called
    };
    const std::vector<Case> cases = {
        {{"!noopen", "a.txt"}, "OpenArchive", false},
        {{"!noheader", "a.txt"}, "CloseArchive", false},
        {{}, "CloseArchive", false},
        {{"!fail", "a.txt"}, "CloseArchive", true},
        // A name that leaves the destination is never extracted.
        {{"..\\..\\evil.txt"}, "CloseArchive", false},
    };
    WcxPlugin plugin(DoubleOf("wr7zipwcx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.empty() ? "empty" : c.archive.front());
        ClearCalls();
        EXPECT_EQ(plugin.ExtractFirst(Archive("x.7z", c.archive), dest), "");
        const auto calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().substr(0, c.lastCall.size()), c.lastCall);
        bool extracted = false;
        for (const auto& call : calls) extracted |= call.rfind("ProcessFile", 0) == 0;
        EXPECT_EQ(extracted, c.extracts);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/evil.txt"));
}

TEST_F(WcxHost, StoredNamesStayInsideAndReplaceReadOnlyFiles) {
    WcxPlugin plugin(DoubleOf("wrmawcx"));
    // A root or a drive only leads into the destination.
    EXPECT_EQ(plugin.ExtractFirst(Archive("r.uha", {"C:\\top\\r.txt"}), dest), "r.txt");
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/r.txt"));

    testutil::WriteFile(dir + "/out/old.txt", "old");
    testutil::MakeReadOnly(dir + "/out/old.txt");
    EXPECT_EQ(plugin.ExtractFirst(Archive("o.uha", {"old.txt"}), dest), "old.txt");
    EXPECT_EQ(testutil::ReadFile(dir + "/out/old.txt"), "data of old.txt");
}

TEST_F(WcxHost, FoldersArePassedOverToTheFirstFile) {
    // 7z lists a folder before the files, whatever order they were given in.
    WcxPlugin plugin(DoubleOf("wr7zipwcx"));
    const std::string archive = Archive("f.7z", {"d\\", "d\\sub\\", "d\\sub\\first.txt", "second.txt"});
    EXPECT_EQ(plugin.ExtractFirst(archive, dest), "first.txt");
    EXPECT_EQ(testutil::ReadFile(dir + "/out/first.txt"), "data of d\\sub\\first.txt");
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/d"));
    const auto calls = Calls();
    const std::vector<std::string> tail(calls.end() - 7, calls.end());
    const std::vector<std::string> expected = {
        "ReadHeader zeroed=yes",
        "ProcessFile op=0 path=null name=null progress=1",
        "ReadHeader zeroed=yes",
        "ProcessFile op=0 path=null name=null progress=1",
        "ReadHeader zeroed=yes",
        "ProcessFile op=2 path=\"\" name=\"" + dest + "first.txt\" progress=1",
        "CloseArchive",
    };
    EXPECT_EQ(tail, expected);

    // Folders alone: nothing is extracted.
    ClearCalls();
    EXPECT_EQ(plugin.ExtractFirst(Archive("d.7z", {"d\\", "e\\"}), dest), "");
    for (const auto& call : Calls()) EXPECT_EQ(call.find("op=2"), std::string::npos) << call;
}

TEST_F(WcxHost, AMissingOrIncompletePluginFailsOnlyItsOwnCalls) {
    const std::string archive = Archive("a.7z", {"a.txt"});
    for (const std::string& library : {Double("absent.wcx"), Double("partial/plugin.wcx")}) {
        SCOPED_TRACE(library);
        PluginProfile profile = PluginModules().front();
        profile.libraryPath = library;
        WcxPlugin plugin(profile);
        EXPECT_FALSE(plugin.Bind());
        EXPECT_EQ(plugin.ExtractFirst(archive, dest), "");
        EXPECT_TRUE(Calls().empty());
    }
}

}  // namespace
}  // namespace qor::bindings
