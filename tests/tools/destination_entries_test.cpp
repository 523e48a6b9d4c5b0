// What the console tools find in the destination: a link already there under
// a member's name is replaced, never written through, by every tool; and the
// ARJ tool on a full disk fails and leaves no partial file. Archives are made
// at test time with the archivers of the system and the project's own writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testutil/child_process.h"
#include "testutil/requirement.h"

namespace {

namespace fs = std::filesystem;

const std::string kBin = QOR_BIN_DIR;

void WriteFile(const fs::path& path, const std::string& text) {
    // A temporary stream writes the text and closes at the end of the statement, replacing any
    // older content.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a shell command in `folder`; true when it exited 0.
bool Shell(const fs::path& folder, const std::string& command) {
    // Output is thrown away and the command runs after cd; system returns 0 only when the whole
    // line exits 0.
    const std::string line = "cd '" + folder.string() + "' && " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// command -v succeeds only when the program is found on PATH.
bool Have(const std::string& program) { return Shell("/", "command -v " + program); }

// One row per console tool. A null archiver means the tool packs its own archive, so no system
// program is needed.
struct Tool {
    const char* name;
    const char* archiver;  // the program that makes its archive
    // Makes `archive` holding the file "text.txt" of `folder`.
    bool (*make)(const fs::path& folder, const fs::path& archive);
    // The tool's command line extracting `archive` into `dest`.
    std::vector<std::string> (*command)(const fs::path& archive, const fs::path& dest);
};

const Tool kTools[] = {
    {"kelt", "arj",
     [](const fs::path& f, const fs::path& a) { return Shell(f, "arj a '" + a.string() + "' text.txt"); },
     [](const fs::path& a, const fs::path& d) {
         // kelt takes a command word, wants the destination with a trailing slash, and -y answers
         // every question yes.
         return std::vector<std::string>{kBin + "/kelt", "x", a.string(), d.string() + "/", "-y"};
     }},
    {"zipx", "zip",
     [](const fs::path& f, const fs::path& a) { return Shell(f, "zip -q '" + a.string() + "' text.txt"); },
     [](const fs::path& a, const fs::path& d) {
         return std::vector<std::string>{kBin + "/zipx", a.string(), d.string()};
     }},
    {"cabx", "gcab",
     [](const fs::path& f, const fs::path& a) { return Shell(f, "gcab -c -z '" + a.string() + "' text.txt"); },
     [](const fs::path& a, const fs::path& d) {
         return std::vector<std::string>{kBin + "/cabx", a.string(), d.string()};
     }},
    {"vesklib", nullptr,
     [](const fs::path& f, const fs::path& a) {
         return Shell(f, "'" + kBin + "/vesklib' pack '" + a.string() + "' text.txt");
     },
     [](const fs::path& a, const fs::path& d) {
         return std::vector<std::string>{kBin + "/vesklib", "unpack", a.string(), d.string()};
     }},
};

// gtest prints a parameter through PrintTo, so failures name the tool instead of dumping the
// struct.
void PrintTo(const Tool& tool, std::ostream* out) { *out << tool.name; }

class DestinationEntries : public ::testing::TestWithParam<Tool> {
protected:
    void SetUp() override {
        const Tool& tool = GetParam();
        // Skips when the archiver is missing; a null archiver short-circuits the check.
        QOR_REQUIRE(!tool.archiver || Have(tool.archiver), tool.archiver << " is not installed");
        fs::create_directories(QOR_TEST_TMP);
        std::string pattern = std::string(QOR_TEST_TMP) + "/entries.XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the new folder's name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "src");
        fs::create_directories(root_ / "dest");
        fs::create_directories(root_ / "home");
        // The first word of any command line is the tool's binary, whatever the arguments; empty
        // paths are enough to get it.
        ASSERT_TRUE(fs::exists(tool.command({}, {}).front())) << "not built";
    }
    void TearDown() override {
        // root_ stays empty if SetUp stopped before mkdtemp, and remove_all is then skipped.
        if (!root_.empty()) fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_P(DestinationEntries, ALinkUnderTheMembersNameIsReplacedNotWrittenThrough) {
    const Tool& tool = GetParam();
    WriteFile(root_ / "src/text.txt", "the member's own text\n");
    const fs::path archive = root_ / (std::string("a.") + tool.name);
    ASSERT_TRUE(tool.make(root_ / "src", archive));
    const fs::path victim = root_ / "home/.bashrc";
    const fs::path entry = root_ / "dest/text.txt";
    // Two rounds on the same entry: a link to an existing file, then a link to a path that does
    // not exist. The victim is removed each time, so in the dangling round the tool must not
    // create it through the link.
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        fs::remove(entry);
        fs::remove(victim);
        if (!dangling) WriteFile(victim, "precious\n");
        fs::create_symlink(victim, entry);
        // An empty interruptAt, so the run is never interrupted.
        const auto run = child_process::RunAndInterrupt(tool.command(archive, root_ / "dest"), {}, "");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The victim exists only in the first round, and its text must be unchanged.
        EXPECT_EQ(fs::exists(victim), !dangling);
        if (!dangling) {
            EXPECT_EQ(ReadFile(victim), "precious\n");
        }
        EXPECT_FALSE(fs::is_symlink(entry));
        EXPECT_EQ(ReadFile(entry), "the member's own text\n");
    }
}

// Each instance is named after its tool, e.g.
// EveryTool/DestinationEntries.ALinkUnderTheMembersNameIsReplacedNotWrittenThrough/zipx.
INSTANTIATE_TEST_SUITE_P(EveryTool, DestinationEntries, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.name); });

// A member larger than the disk has room for: the command fails, and what
// was written of it is removed.
TEST(FullDisk, KeltFailsAndLeavesNoPartialFile) {
    QOR_REQUIRE(Have("arj"), "arj is not installed");
    fs::create_directories(QOR_TEST_TMP);
    std::string pattern = std::string(QOR_TEST_TMP) + "/fulldisk.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    std::string big;
    // Appends numbered lines until the text reaches at least 400000 bytes.
    for (int i = 0; big.size() < 400000; ++i) big += std::to_string(static_cast<long long>(i) * 7919 % 100003) + " words\n";
    fs::create_directories(root / "src");
    WriteFile(root / "src/big.txt", big);
    ASSERT_TRUE(Shell(root / "src", "arj a -m1 '" + (root / "big.arj").string() + "' big.txt"));
    // Both kelt extraction commands are run against the same small disk.
    for (const char* command : {"x", "e"}) {
        SCOPED_TRACE(command);
        // The disk size is 64 KiB. QOR_REGISTRY points to a file inside root, so it goes away with
        // the folder.
        const auto run = child_process::RunWithFullDisk(
            {kBin + "/kelt", command, (root / "big.arj").string(), (root / "dest").string() + "/", "-y"}, 64 * 1024,
            {{"QOR_REGISTRY", (root / "registry.ini").string()}});
        EXPECT_NE(run.exitCode, 0) << run.output;
        // Whatever was written of big.txt must be gone after the failure.
        EXPECT_FALSE(fs::exists(root / "dest/big.txt")) << run.output;
    }
    fs::remove_all(root);
}

}  // namespace
