// The RAR binding through a test double of the library: the process-wide
// open record, the destination texts, the open-result texts of the error
// box, names in the OEM code page and stored names that would leave the
// destination.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "bindings/unrar.h"
#include "outside_fakes.h"

namespace qor::bindings::unrar {
namespace {

using RarBinding = testutil::FakeOutside;

TEST_F(RarBinding, ExtractsTheFirstMemberIntoTheDestination) {
    RarLibrary library(Double("unrar.dll"));
    const std::string archive = Archive("a.rar", {"sub\\first.txt", "second.txt"});
    // Unlike the SQX binding, the result is the stored name with its folders, and the member lands
    // under out/sub.
    EXPECT_EQ(library.ExtractFirst(archive, dest), "sub\\first.txt");
    EXPECT_EQ(testutil::ReadFile(dir + "/out/sub/first.txt"), "data of sub\\first.txt");
    // In the unrar API, mode=1 opens for extraction and op=2 extracts the current member; the
    // destination goes in as the path, with no name.
    const std::vector<std::string> expected = {
        "RAROpenArchive name=\"" + archive + "\" mode=1 result=99 comment=buffer size=255",
        "RARReadHeader",
        "RARProcessFile op=2 path=\"" + dest + "\" name=null",
        "RARCloseArchive",
    };
    EXPECT_EQ(Calls(), expected);

    // The record is the program's own: every field is set again next time.
    ClearCalls();
    // A read-only old file at the target must not stop the second extraction from replacing it.
    testutil::WriteFile(dir + "/out/sub/first.txt", "old");
    testutil::MakeReadOnly(dir + "/out/sub/first.txt");
    EXPECT_EQ(library.ExtractFirst(archive, dest), "sub\\first.txt");
    // The second run records the same texts, so no field of the reused open record carries over
    // from the first run.
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(testutil::ReadFile(dir + "/out/sub/first.txt"), "data of sub\\first.txt");
}

TEST_F(RarBinding, FoldersArePassedOverToTheFirstFile) {
    RarLibrary library(Double("unrar.dll"));
    // A stored name ending in a backslash is a folder.
    const std::string archive = Archive("f.rar", {"d\\", "d\\first.txt", "second.txt"});
    EXPECT_EQ(library.ExtractFirst(archive, dest), "d\\first.txt");
    EXPECT_EQ(testutil::ReadFile(dir + "/out/d/first.txt"), "data of d\\first.txt");
    // The folder's header is processed with op=0, which skips it in the unrar API, and the next
    // header is extracted.
    const std::vector<std::string> expected = {
        "RAROpenArchive name=\"" + archive + "\" mode=1 result=99 comment=buffer size=255",
        "RARReadHeader",
        "RARProcessFile op=0 path=null name=null",
        "RARReadHeader",
        "RARProcessFile op=2 path=\"" + dest + "\" name=null",
        "RARCloseArchive",
    };
    EXPECT_EQ(Calls(), expected);

    ClearCalls();
    // With only a folder, the second RARReadHeader finds no header, so the archive is closed and
    // the result is empty.
    EXPECT_EQ(library.ExtractFirst(Archive("d.rar", {"d\\"}), dest), "");
    // The folder passed over, no second header, closed: nothing extracted.
    EXPECT_EQ(Calls(), (std::vector<std::string>{Calls().front(), "RARReadHeader", "RARProcessFile op=0 path=null name=null",
                                                 "RARReadHeader", "RARCloseArchive"}));
}

TEST_F(RarBinding, AnOpenFailureShowsItsTextAndStops) {
    // Captures the texts and captions of message boxes instead of showing them.
    testutil::ScriptedUiScope ui;
    RarLibrary library(Double("unrar.dll"));
    // Open results 11, 12, 13 and 15 each have a text; 14 and 99 leave the slot between the fixed
    // prefix and "!" empty.
    const std::vector<std::pair<int, std::string>> cases = {
        {11, "Не достаточно памяти."},
        {12, "Заголовок архива испорчен."},
        {13, "Архив имеет несовместимый формат."},
        {15, "Файл не может быть открыт."},
        {14, ""},
        {99, ""},
    };
    std::vector<std::string> texts;
    for (const auto& [code, text] : cases) {
        ClearCalls();
        // The "!open" entry makes the double's open report the given code.
        const std::string archive = Archive("bad.rar", {"!open " + std::to_string(code), "a.txt"});
        EXPECT_EQ(library.ExtractFirst(archive, dest), "") << code;
        // A failed open is the only call: no header is read and nothing is closed.
        EXPECT_EQ(Calls().size(), 1u) << code;  // nothing after the open
        texts.push_back("Сбой при распаковке архива: " + text + "!");
    }
    EXPECT_EQ(ui.boxTexts(), texts);
    EXPECT_EQ(ui.boxCaptions(), std::vector<std::string>(cases.size(), "Ошибка"));
}

TEST_F(RarBinding, NamesComeInTheAnsiCodePageAndStayInside) {
    // Sets the code page the binding reads member names in; it is unset right after so later steps
    // use the default.
    setenv("QOR_OEMCP", "866", 1);
    RarLibrary library(Double("unrar.dll"));
    // "Привет.txt" in code page 866.
    EXPECT_EQ(library.ExtractFirst(Archive("c.rar", {"\x8f\xe0\xa8\xa2\xa5\xe2.txt"}), dest),
              "Привет.txt");
    unsetenv("QOR_OEMCP");

    ClearCalls();
    // A name that climbs out of the destination is read but never processed, and the archive is
    // still closed.
    EXPECT_EQ(library.ExtractFirst(Archive("e.rar", {"..\\evil.txt"}), dest), "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{Calls().front(), "RARReadHeader", "RARCloseArchive"}));
    EXPECT_FALSE(std::filesystem::exists(dir + "/evil.txt"));

    // No first header: closed, no name.
    ClearCalls();
    EXPECT_EQ(library.ExtractFirst(Archive("n.rar", {}), dest), "");
    EXPECT_EQ(Calls().back(), "RARCloseArchive");
}

TEST_F(RarBinding, AMissingLibraryFailsWithoutAMessage) {
    testutil::ScriptedUiScope ui;
    RarLibrary library(Double("absent/unrar.dll"));
    // A library that cannot be loaded gives an empty name and, unlike a failed open, no message
    // box.
    EXPECT_EQ(library.ExtractFirst(Archive("a.rar", {"a.txt"}), dest), "");
    EXPECT_TRUE(ui.boxTexts().empty());
}

}  // namespace
}  // namespace qor::bindings::unrar
