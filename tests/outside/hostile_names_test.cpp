// Stored names that try to leave the destination, through the command entry
// of tar32.DLL with and without stored folders: every file that lands stays
// inside, a name that can only lead outside and a link are refused, and
// the command then fails.
#include <archive.h>
#include <archive_entry.h>

#include "bindings/common_archivers.h"
#include "standin_fixture.h"

namespace qor::outside::test {
namespace {

struct Member {
    const char* name;
    char type;  // 'f' file, 'd' folder, 'l' link to /tmp
};

// A tar archive holding `members`, written by libarchive (tar itself
// cleans such names).
void WriteTar(const std::string& path, const std::vector<Member>& members) {
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const auto& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name);
        archive_entry_set_perm(e, 0644);
        const std::string data = std::string("data of ") + m.name;
        if (m.type == 'f') {
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_size(e, la_int64_t(data.size()));
        } else if (m.type == 'd') {
            archive_entry_set_filetype(e, AE_IFDIR);
        } else {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, "/tmp");
        }
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << m.name;
        if (m.type == 'f') archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

class HostileNames : public StandinTest {};

TEST_F(HostileNames, EverythingLandsInsideTheDestination) {
    if (!fs::exists(fs::path(QOR_BIN_DIR) / "somelibs" / "tar32.DLL")) GTEST_SKIP() << "tar32.DLL is not built";
    // Unique names, so a file that escaped anywhere is found by name.
    const std::string token = fs::path(dir_).filename().string();
    const std::string up1 = "../up1-" + token, up2 = "a/../../up2-" + token, up3 = "../../up3-" + token;
    const std::vector<Member> members = {
        {up1.c_str(), 'f'},
        {up2.c_str(), 'f'},
        {up3.c_str(), 'f'},
        {"/abs/in1.txt", 'f'},
        {"C:\\drv\\in2.txt", 'f'},
        {"\\\\srv\\share\\in3.txt", 'f'},
        {"..\\..\\up4.txt", 'f'},
        {"...\\dots.txt", 'f'},
        {"link", 'l'},
        {"link/in4.txt", 'f'},
        {"sub/./x/../in5.txt", 'f'},
        {"folder/", 'd'},
    };
    const std::string archive = dir_ + "/hostile.tar";
    WriteTar(archive, members);
    const fs::path parent = fs::path(dir_).parent_path();

    struct Case {
        const char* command;
        std::string tree;
    } cases[] = {
        {"-x --use-directory=0",
         "in1.txt in2.txt in3.txt in4.txt in5.txt "},
        {"-x", "abs/ abs/in1.txt drv/ drv/in2.txt folder/ link/ link/in4.txt srv/ srv/share/ srv/share/in3.txt "
               "sub/ sub/in5.txt "},
        {"e", "in1.txt in2.txt in3.txt in4.txt in5.txt "},
    };
    bindings::ArchiverBinding binding(Built(bindings::Profile(bindings::CommonArchiver::tar32)));
    binding.Bind();
    ASSERT_TRUE(binding.loaded());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove_all(dest_);
        fs::create_directories(dest_ + "/");
        const std::string line = std::string(c.command) + " \"" + archive + "\" \"" + dest_ + "\\\"";
        char output[4096] = {};
        // Refused members make the command fail, and say so.
        EXPECT_NE(binding.Command(0, line, output, sizeof output), 0);
        EXPECT_NE(std::string(output).find("link: not extracted intact"), std::string::npos) << output;
        EXPECT_EQ(DestTree(), c.tree);
        // Nothing beside the destination or above the scratch folder.
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(dir_)) beside.push_back(e.path().filename().string());
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"dest", "hostile.tar"}));
        for (const char* up : {"up1-", "up2-", "up3-"})
            EXPECT_FALSE(fs::exists(parent / (up + token))) << up;
        EXPECT_FALSE(fs::exists(parent / "up4.txt"));
    }
}

}  // namespace
}  // namespace qor::outside::test
