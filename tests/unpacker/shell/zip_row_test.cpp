// The ZIP row with the real engine: which entry lands, under which name,
// and what the user is told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/component_rows.h"
#include "core/dispatcher.h"
#include "core/temp_dir.h"
#include "core/zip_component.h"
#include "testutil/zip_builder.h"
#include "unpacker/shell/testutil/component_row.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::ZipBuilder;

class ZipRowTest : public testutil::ComponentRowTest {
protected:
    void SetUp() override {
        ComponentRowTest::SetUp();
        engines_.rows[EngineId::ZipEngine] = ZipRow(zip_);
    }

    ZipEngineComponent zip_;
};

// An archive whose first entry is a folder, or a file inside one: the first
// file lands in the destination without its folders.
TEST_F(ZipRowTest, FolderFirstArchivesGiveTheirFirstFile) {
    fs::create_directories(dir_ + "/src/docs");
    testutil::WriteFile(dir_ + "/src/docs/readme.txt", "read me");
    const std::string command = "cd '" + dir_ + "/src' && zip -q -r ../folder.zip docs";
    if (std::system(command.c_str()) != 0)
        ZipBuilder().Add("docs/", "").Add("docs/readme.txt", "read me").Write(dir_ + "/folder.zip");
    ZipBuilder().Add("docs/readme.txt", "read me").Add("readme.txt", "root").Write(dir_ + "/file.zip");
    for (const char* archive : {"folder.zip", "file.zip"}) {
        fs::remove_all(dir_ + "/out");
        fs::create_directories(dest_);
        EXPECT_EQ(Unpack(dir_ + "/" + archive), "readme.txt") << archive;
        EXPECT_EQ(ReadFile(dest_ + "/readme.txt"), "read me") << archive;
        EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"deeper", "deeper/readme.txt"})) << archive;
    }
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>(2, Success("readme.txt")));
}

TEST_F(ZipRowTest, EmptyArchiveReportsIndexZero) {
    testutil::WriteFile(dir_ + "/empty.zip", "");
    EXPECT_EQ(Unpack(dir_ + "/empty.zip"), "");
    EXPECT_EQ(ui_.boxTexts(), std::vector<std::string>{"Ошибка \"Index 0 is out of range\" при обработке архива " +
                                                       dir_ + "/empty.zip.\rПроверьте содержимое файла."});
}

// Only folders: nothing to extract, the failure message names the archive.
TEST_F(ZipRowTest, OnlyFoldersFails) {
    ZipBuilder().Add("a/", "").Add("a/b/", "").Write(dir_ + "/dirs.zip");
    EXPECT_EQ(Unpack(dir_ + "/dirs.zip"), "");
    EXPECT_EQ(ui_.boxTexts(),
              std::vector<std::string>{"VeskUnpack: \rНе удалось распаковать файл: \r" + dir_ + "/dirs.zip"});
}

// The first file alone, whatever its name holds: pattern characters select
// no look-alike, climbing folders and drive forms land inside.
TEST_F(ZipRowTest, FirstFileAloneAndInside) {
    struct Case { std::string stored, landed; };
    const Case cases[] = {{"a?.txt", "a?.txt"}, {"../../up.txt", "up.txt"}, {"C:drive.txt", "drive.txt"},
                          {"x/<a>*", "<a>*"}};
    for (const auto& c : cases) {
        fs::remove_all(dir_ + "/out");
        fs::create_directories(dest_);
        ZipBuilder().Add(c.stored, "first").Add("ab.txt", "second").Add("a.txt", "third").Write(dir_ + "/p.zip");
        zip_.SetZipName({});  // the same name would keep the directory read before
        EXPECT_EQ(Unpack(dir_ + "/p.zip"), c.landed) << c.stored;
        EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"deeper", "deeper/" + c.landed})) << c.stored;
        EXPECT_EQ(ReadFile(dest_ + "/" + c.landed), "first");
    }
}

}  // namespace
}  // namespace qor
