// The registry file: typed values with any bytes, a readable file, a second
// process, concurrent writers and writers killed in the middle of a write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/testutil/temp_dir.h"
#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"
#include "qor/platform/registry.h"

namespace reg = qor::platform::registry;
using qor::testutil::EnvGuard;
using qor::testutil::TempDir;

namespace {

// The key most tests use. The fixture gives each test its own registry file, so values never carry
// over between tests.
constexpr const char* kKey = "Software\\DazoduruZoz\\Common";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `body` in a child process; true when it exited with 0.
template <typename F>
pid_t Spawn(F body) {
    // In the child, body runs and the process leaves with _exit, so it never returns into the test
    // framework or runs the parent's destructors. The parent gets the pid.
    pid_t pid = fork();
    if (pid == 0) {
        int rc = body();
        _exit(rc);
    }
    return pid;
}

// Blocks until that child ends. Only a normal exit with status 0 counts, so a crash, a signal or a
// nonzero result is a failure.
bool ExitedCleanly(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Registry : public ::testing::Test {
protected:
    // QOR_REGISTRY points at a file inside a subfolder that does not exist yet.
    void SetUp() override { env_.set(file_.c_str()); }
    // Declaration order matters: file_ is built from dir_, so dir_ must come first. env_ sets the
    // variable back when the fixture is destroyed.
    TempDir dir_;
    std::string file_ = dir_ / "conf/registry.ini";  // the folder is made on first write
    EnvGuard env_{"QOR_REGISTRY"};
};

TEST_F(Registry, TypedValuesKeepEveryByteAndTheirType) {
    std::string allBytes;
    // All 256 byte values, NUL and newline included, in one string.
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    const std::vector<uint8_t> blob = {0, 1, 0xFF, '\n', '"'};
    // The name mixes the quote, '=', newline, brackets, backslash and a control byte, which are
    // the characters the file uses as syntax, so escaping is checked.
    const std::string oddName = "na\"me=with\n]\\[x\x01";
    const std::string oddKey = "Software\\Odd]Key%41[\x7f";

    EXPECT_EQ(reg::FilePath(), file_);
    // 0xFFFFFFFF, the largest 32-bit value, shows that no width or sign is lost.
    ASSERT_TRUE(reg::SetDword(kKey, "Count", 0xFFFFFFFF));
    ASSERT_TRUE(reg::SetString(kKey, "All", allBytes));
    ASSERT_TRUE(reg::SetString(kKey, "Empty", ""));
    ASSERT_TRUE(reg::SetBinary(kKey, "Blob", blob));
    // An empty binary value must be stored and read back as empty, which is different from a
    // missing value.
    ASSERT_TRUE(reg::SetBinary(kKey, "NoBytes", {}));
    ASSERT_TRUE(reg::SetString(kKey, oddName, "v"));
    ASSERT_TRUE(reg::SetString(oddKey, "x", "日本語"));

    EXPECT_EQ(reg::GetDword(kKey, "Count"), 0xFFFFFFFFu);
    EXPECT_EQ(reg::GetString(kKey, "All"), allBytes);
    EXPECT_EQ(reg::GetString(kKey, "Empty"), "");
    EXPECT_EQ(reg::GetBinary(kKey, "Blob"), blob);
    EXPECT_EQ(reg::GetBinary(kKey, "NoBytes"), std::vector<uint8_t>{});
    EXPECT_EQ(reg::GetString(kKey, oddName), "v");
    EXPECT_EQ(reg::GetString(oddKey, "x"), "日本語");
    // Types do not convert into each other.
    EXPECT_EQ(reg::GetString(kKey, "Count"), std::nullopt);
    EXPECT_EQ(reg::GetDword(kKey, "All"), std::nullopt);
    EXPECT_EQ(reg::GetBinary(kKey, "All"), std::nullopt);
    // Keys and names ignore ASCII case; separators at the ends do not matter.
    EXPECT_EQ(reg::GetDword("software\\dazoduruzoz\\COMMON\\", "count"), 0xFFFFFFFFu);
    // Replacing a value keeps its place and takes the new type.
    ASSERT_TRUE(reg::SetString(kKey, "COUNT", "now text"));
    // The replaced value no longer reads as a dword under any spelling of the name.
    EXPECT_EQ(reg::GetDword(kKey, "Count"), std::nullopt);
    EXPECT_EQ(reg::GetString(kKey, "count"), "now text");
    // Names come back in insertion order. "Count" keeps its first place and its first spelling
    // even though it was last written as "COUNT".
    const std::vector<std::string> names = {"Count", "All", "Empty", "Blob", "NoBytes", oddName};
    EXPECT_EQ(reg::ValueNames(kKey), names);
}

TEST_F(Registry, TheFileIsReadableText) {
    ASSERT_TRUE(reg::SetDword(kKey, "Count", 5));
    ASSERT_TRUE(reg::SetString(kKey, "Title", "hello \"you\"\r\n"));
    ASSERT_TRUE(reg::SetBinary("Software\\DazoduruZoz\\KELT32", "Bytes", {0x0A, 0xFF}));
    // Checks exact lines. A dword is written as eight hex digits. A string escapes quote, CR and
    // LF with backslashes. Binary bytes are uppercase hex pairs separated by commas.
    const std::string text = FileText(file_);
    EXPECT_NE(text.find("[Software\\DazoduruZoz\\Common]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Count\"=dword:00000005\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Title\"=\"hello \\\"you\\\"\\r\\n\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Bytes\"=hex:0A,FF\n"), std::string::npos) << text;
}

TEST_F(Registry, DamagedLinesAreSkippedAndTheRestIsRead) {
    // The registry has not written anything yet, so the folder is made here and damaged text is
    // written to the file directly.
    std::filesystem::create_directories(dir_ / "conf");
    std::ofstream(file_) << "garbage before any section\n"
                            "[Software\\A]\r\n"
                            "\"Good\"=dword:0000002a\r\n"
                            "\"Bad\"=dword:xyz\n"
                            "\"Open\"=\"never closed\n"
                            "\"Hex\"=hex:0,1\n"
                            "no equals sign\n"
                            "[unterminated section\n"
                            "\"Lost\"=dword:00000001\n"
                            "[Software\\A]\n"
                            "\"Text\"=\"fine\"\n";
    // Lines ending in CRLF still parse, and 0000002a reads as 42.
    EXPECT_EQ(reg::GetDword("Software\\A", "Good"), 42u);
    EXPECT_EQ(reg::GetString("Software\\A", "Text"), "fine");
    EXPECT_EQ(reg::GetDword("Software\\A", "Bad"), std::nullopt);
    EXPECT_EQ(reg::GetString("Software\\A", "Open"), std::nullopt);
    // A hex list with single-digit bytes such as "0,1" is refused as a whole.
    EXPECT_EQ(reg::GetBinary("Software\\A", "Hex"), std::nullopt);
    // The repeated section header adds to the same key. "Lost", which follows an unterminated
    // header, is not listed.
    EXPECT_EQ(reg::ValueNames("Software\\A"), (std::vector<std::string>{"Good", "Text"}));
    // Writing keeps what could be read.
    ASSERT_TRUE(reg::SetDword("Software\\A", "New", 1));
    // Writing after a damaged read must keep the values that parsed.
    EXPECT_EQ(reg::GetDword("Software\\A", "Good"), 42u);
}

TEST_F(Registry, KeysAndDeletion) {
    EXPECT_FALSE(reg::KeyExists("Software\\X"));
    // Before any file exists, a key is absent and reads give nullopt rather than an error.
    EXPECT_EQ(reg::GetDword("Software\\X", "v"), std::nullopt) << "no file yet";
    ASSERT_TRUE(reg::SetDword("Software\\X\\Sub\\Deep", "v", 1));
    ASSERT_TRUE(reg::SetDword("Software\\X", "v", 2));
    ASSERT_TRUE(reg::SetDword("Software\\XY", "v", 3));
    // A key exists when a deeper key below it is stored, even with no values of its own.
    EXPECT_TRUE(reg::KeyExists("Software\\X\\Sub")) << "a parent of a stored key exists";
    EXPECT_TRUE(reg::DeleteValue("Software\\X", "v"));
    EXPECT_FALSE(reg::DeleteValue("Software\\X", "v"));
    EXPECT_TRUE(reg::DeleteKey("Software\\X"));
    EXPECT_FALSE(reg::KeyExists("Software\\X\\Sub\\Deep"));
    // Deleting "Software\X" took its subkeys but not "Software\XY", so matching a key's subkeys
    // must stop at a separator.
    EXPECT_EQ(reg::GetDword("Software\\XY", "v"), 3u) << "a sibling with a longer name stays";
    EXPECT_FALSE(reg::DeleteKey("Software\\X"));
}

TEST_F(Registry, AnUnwritableLocationFailsWithAnError) {
    // A plain file stands where a folder of the path should be, so the registry file can never be
    // created.
    std::ofstream(dir_ / "plainfile") << "x";
    env_.set((dir_ / "plainfile/registry.ini").c_str());
    // The last error is cleared first, so a nonzero value afterwards must come from the failed
    // write.
    qor::platform::SetLastError(0);
    EXPECT_FALSE(reg::SetDword(kKey, "v", 1));
    EXPECT_NE(qor::platform::GetLastError(), 0u);
    EXPECT_EQ(reg::GetDword(kKey, "v"), std::nullopt);
    // A batch meets the same failure when it commits.
    reg::Batch b;
    b.setDword(kKey, "v", 1);
    EXPECT_FALSE(b.commit());
}

TEST_F(Registry, ASecondProcessSeesAndKeepsTheValues) {
    ASSERT_TRUE(reg::SetString(kKey, "Mine", "parent"));
    // The child must read the parent's value and add its own; the parent then reads both back from
    // the shared file.
    pid_t child = Spawn([] {
        if (reg::GetString(kKey, "Mine") != std::optional<std::string>("parent")) return 1;
        return reg::SetDword(kKey, "Theirs", 7) ? 0 : 2;
    });
    ASSERT_TRUE(ExitedCleanly(child));
    EXPECT_EQ(reg::GetDword(kKey, "Theirs"), 7u);
    EXPECT_EQ(reg::GetString(kKey, "Mine"), "parent");
}

TEST_F(Registry, ConcurrentWritersLoseNoChange) {
    // 25 values per writer, so 50 names in the end show that neither writer's update wiped out the
    // other's.
    constexpr int kPerWriter = 25;
    // Builds one closure per tag, so one child writes a0 to a24 and the other b0 to b24.
    auto writer = [](char tag) {
        return [tag] {
            for (int i = 0; i < kPerWriter; ++i)
                if (!reg::SetDword(kKey, std::string(1, tag) + std::to_string(i), static_cast<uint32_t>(i)))
                    return 1;
            return 0;
        };
    };
    pid_t a = Spawn(writer('a'));
    pid_t b = Spawn(writer('b'));
    ASSERT_TRUE(ExitedCleanly(a));
    ASSERT_TRUE(ExitedCleanly(b));
    // 2 × 25 = 50.
    EXPECT_EQ(reg::ValueNames(kKey).size(), 2u * kPerWriter);
    EXPECT_EQ(reg::GetDword(kKey, "a24"), 24u);
    EXPECT_EQ(reg::GetDword(kKey, "b24"), 24u);
}

TEST_F(Registry, ReadersAndKilledWritersSeeOldOrNewContentsOnly) {
    // Each generation writes two large values and a counter in one batch; a
    // file that mixes generations, is empty or is cut short would show.
    auto generation = [](int g) { return std::to_string(g) + std::string(100000, static_cast<char>('a' + g % 26)); };
    {
        // Generation 0 is committed first, so the file already holds a consistent state before any
        // writer starts.
        reg::Batch b;
        b.setString(kKey, "A", generation(0));
        b.setString(kKey, "B", generation(0));
        b.setDword(kKey, "N", 0);
        ASSERT_TRUE(b.commit());
    }
    // Checks one snapshot of the file (one read of it, looked at through a
    // copy, as the file may be replaced between two look-ups).
    const std::string snapshot = dir_ / "snapshot.ini";
    // Copies one read of the live file to snapshot.ini and points QOR_REGISTRY at the copy for all
    // three reads; the guard restores the variable. Returns the generation seen, or 0 when a value
    // is missing.
    auto check = [&](const std::string& when) -> uint32_t {
        const std::string text = FileText(file_);
        std::ofstream(snapshot, std::ios::binary | std::ios::trunc) << text;
        EnvGuard view("QOR_REGISTRY", snapshot.c_str());
        auto a = reg::GetString(kKey, "A");
        auto b = reg::GetString(kKey, "B");
        auto n = reg::GetDword(kKey, "N");
        EXPECT_TRUE(a && b && n) << when << ": " << text.size() << " bytes";
        if (!a || !b || !n) return 0;
        EXPECT_EQ(*a, *b) << when;
        // A and B must be equal and must both match the generation stored in N.
        EXPECT_EQ(*a, generation(static_cast<int>(*n))) << when;
        return *n;
    };
    int changed = 0;
    // Six rounds, ending early once any check has failed.
    for (int round = 0; round < 6 && !HasFailure(); ++round) {
        // The writer loops until it is killed and ignores commit failures. Each round's writer
        // starts counting again at generation 1.
        pid_t child = Spawn([&] {
            for (int g = 1;; ++g) {
                reg::Batch b;
                b.setString(kKey, "A", generation(g));
                b.setString(kKey, "B", generation(g));
                b.setDword(kKey, "N", static_cast<uint32_t>(g));
                b.commit();
            }
            return 0;
        });
        // Read while the writer runs, then kill it at a varying moment.
        const uint32_t until = qor::platform::GetTickCount() + 60 + static_cast<uint32_t>(round) * 17;
        do {
            check("while writing, round " + std::to_string(round));
        } while (qor::platform::GetTickCount() < until && !HasFailure());
        // SIGKILL cannot be caught, so the writer has no chance to release its lock or remove its
        // temporary files.
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child makes sure it is gone before the file is checked.
        waitpid(child, &status, 0);
        // Counts rounds that end on a generation other than 0. At least one is needed to show the
        // writer's commits got through at all.
        if (check("after the kill, round " + std::to_string(round)) != 0) ++changed;
    }
    EXPECT_GT(changed, 0) << "the writer never got a change through";
    // The lock died with the writer, and its temporaries are cleared.
    ASSERT_TRUE(reg::SetDword(kKey, "After", 1));
    // Only the registry file and its lock file may remain; any other name is a leftover temporary
    // file.
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "conf")) {
        const std::string name = e.path().filename();
        EXPECT_TRUE(name == "registry.ini" || name == "registry.ini.lock") << name;
    }
}

}  // namespace
