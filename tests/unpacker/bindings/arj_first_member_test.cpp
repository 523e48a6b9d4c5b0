// The ARJ member of the unpacker against the ARJ library of the build, on
// archives made by arj: the first member is reported under the name it got
// in the destination, a member that failed is no success, a member that goes
// on in the next volume is followed to its end, and names come out in UTF-8
// whatever the host stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bindings/Kelt32.h"
#include "qor/platform/ui.h"
#include "unpacker/shell/testutil/scratch.h"

namespace qor::bindings {
namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::WriteFile;

// Names arrive in code page 866; set before anything reads it.
const bool kOemCodePageSet = (setenv("QOR_OEMCP", "866", 1), true);

fs::path Fixtures() { return fs::path(QOR_FIXTURES_DIR) / "arj"; }

class ArjFirstMember : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kOemCodePageSet);
        library_ = fs::path(QOR_BIN_DIR) / "somelibs" / "Kelt32J.DLL";
        if (!fs::exists(library_)) GTEST_SKIP() << "the ARJ library is not built: " << library_;
        if (!fs::exists(Fixtures() / "MANIFEST.tsv")) GTEST_SKIP() << "ARJ fixtures not found in " << Fixtures();
        dir_ = testutil::MakeScratchDir();
        ASSERT_FALSE(dir_.empty());
        dest_ = dir_ + "/dest";
        fs::create_directories(dest_);
        setenv("QOR_REGISTRY", (dir_ + "/registry.ini").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QOR_REGISTRY");
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string Unpack(const std::string& archive) {
        ArchiverProfile profile = Kelt32::Profile();
        profile.libraryPath = library_.string();
        ArchiverBinding binding(profile);
        binding.Bind();
        EXPECT_TRUE(binding.loaded());
        return Kelt32::ExtractFirstWith(binding, 0, archive, dest_ + "\\");
    }
    // Bytes [from, to) of a fixture archive.
    static std::string Slice(const std::string& archive, size_t from, size_t to = std::string::npos) {
        const std::string bytes = ReadFile((Fixtures() / archive).string());
        return bytes.substr(from, to == std::string::npos ? to : to - from);
    }
    // vol.arj without first.txt, as set.arj: middle.dat (160,000 bytes)
    // starts the set and goes on through vol.a01 and vol.a02, copied as
    // `rest`.a01 and `rest`.a02. Returns the first volume's path.
    std::string VolumeSetStartingWithMiddle(const std::string& rest) {
        const std::string archive = dir_ + "/set.arj";
        WriteFile(archive, Slice("vol.arj", 0, 53) + Slice("vol.arj", 7362));
        fs::copy_file(Fixtures() / "vol.a01", dir_ + "/" + rest + ".a01");
        fs::copy_file(Fixtures() / "vol.a02", dir_ + "/" + rest + ".a02");
        return archive;
    }
    std::vector<std::string> Questions() {
        std::vector<std::string> shown;
        for (const auto& e : ui_.ui().events())
            if (e.kind == platform::ScriptedEvent::MessageBox || e.kind == platform::ScriptedEvent::Dialog)
                shown.push_back(e.title + ": " + e.text);
        return shown;
    }
    std::size_t DestEntries() const {
        return std::distance(fs::directory_iterator(dest_), fs::directory_iterator());
    }

    testutil::ScriptedUiScope ui_;
    fs::path library_;
    std::string dir_, dest_;
};

// paths.arj begins with src/lib/util/code.bin, stored by a UNIX host without
// the path flag (so read as src-lib-util-code.bin): it lands as code.bin, and
// again over the file of the first run without a question.
TEST_F(ArjFirstMember, MemberUnderFoldersReportedUnderItsLandedName) {
    const std::string expected = ReadFile((Fixtures() / "expected/paths/src/lib/util/code.bin").string());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Unpack((Fixtures() / "paths.arj").string()), "code.bin");
        EXPECT_EQ(ReadFile(dest_ + "/code.bin"), expected);
        EXPECT_EQ(DestEntries(), 1u);
    }
    EXPECT_EQ(Questions(), std::vector<std::string>{});
}

// bad_data_crc.arj without its first member: the damaged beta.bin comes
// first. The user keeps the file at the delete question and goes on: the
// member failed all the same.
TEST_F(ArjFirstMember, CrcErrorKeptByTheUserIsFailure) {
    const std::string archive = dir_ + "/damaged.arj";
    WriteFile(archive, Slice("bad_data_crc.arj", 0, 56) + Slice("bad_data_crc.arj", 7424));
    ui_.ui().answerMessageBox(platform::IDNO);   // Delete the damaged file?
    ui_.ui().answerMessageBox(platform::IDYES);  // Continue?
    EXPECT_EQ(Unpack(archive), "");
    EXPECT_EQ(ui_.boxCaptions(), (std::vector<std::string>{"Delete File", "Contine"}));
    EXPECT_EQ(fs::file_size(dest_ + "/beta.bin"), 8000u);  // kept, as the user chose
}

// middle.dat starts the set and goes on through the two other volumes,
// which are taken without a question.
TEST_F(ArjFirstMember, MemberContinuedOnNextVolumesExtractedWhole) {
    const std::string archive = VolumeSetStartingWithMiddle("set");
    EXPECT_EQ(Unpack(archive), "middle.dat");
    EXPECT_EQ(fs::file_size(dest_ + "/middle.dat"), 160000u);
    EXPECT_EQ(DestEntries(), 1u);
    EXPECT_EQ(Questions(), std::vector<std::string>{});
}

// The same set with its other pieces under another name. With nobody to
// answer, the set ends there: the member stays incomplete, which is a
// failure, and no partial file is left. A person names the piece when asked,
// and the member comes out whole.
TEST_F(ArjFirstMember, MissingVolumeIsFailureUnlessSomeoneNamesIt) {
    const std::string archive = VolumeSetStartingWithMiddle("other");

    EXPECT_EQ(Unpack(archive), "");
    EXPECT_EQ(DestEntries(), 0u);

    ui_.ui().clear();
    ui_.ui().answerMessageBox(platform::IDYES);  // OK to process next volume?
    ui_.ui().answerMessageBox(platform::IDOK);   // Can't open file set.a01
    ui_.ui().answerOpenFile(dir_ + "/other.a01");
    ui_.ui().answerMessageBox(platform::IDYES);  // OK to process next volume?
    EXPECT_EQ(Unpack(archive), "middle.dat");
    EXPECT_EQ(fs::file_size(dest_ + "/middle.dat"), 160000u);
    EXPECT_EQ(ui_.boxCaptions(), std::vector<std::string>(3, "Multi volume file"));
}

// CP866 names, stored by a UNIX host as arj does and with the host byte
// set to MS-DOS, come out in UTF-8.
TEST_F(ArjFirstMember, Cp866NamesOfBothHostsConverted) {
    for (const char* archive : {"host_unix.arj", "host_dos.arj"}) {
        SCOPED_TRACE(archive);
        EXPECT_EQ(Unpack((Fixtures() / archive).string()), "Отчёт.txt");
        EXPECT_TRUE(fs::exists(fs::u8path(dest_ + "/Отчёт.txt")));
        EXPECT_EQ(DestEntries(), 1u);
        fs::remove(fs::u8path(dest_ + "/Отчёт.txt"));
    }
}

// arj on Linux stores a UTF-8 name as it is, under the UNIX host: it needs
// no conversion.
TEST_F(ArjFirstMember, Utf8NameOfUnixHostKept) {
    if (std::system("command -v arj >/dev/null 2>&1") != 0) GTEST_SKIP() << "arj is not installed";
    const std::string name = "Отчёт за год.txt";
    const std::string source = dir_ + "/src";
    fs::create_directories(source);
    WriteFile(source + "/" + name, "annual report\n");
    const std::string command = "cd '" + source + "' && arj a -y ../utf8.arj '" + name + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Unpack(dir_ + "/utf8.arj"), name);
    EXPECT_EQ(ReadFile(dest_ + "/" + name), "annual report\n");
    EXPECT_EQ(DestEntries(), 1u);
}

// An archive of one stored member named `name` holding "data\n".
std::string OneMemberArchive(const std::string& name) {
    auto crc32 = [](const std::string& b) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char byte : b) {
            c ^= byte;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
        return out;
    };
    const std::string data = "data\n";
    auto header = [&](const std::string& n, int type, const std::string& d) {
        std::string b;
        b += char(30);
        b += char(11);
        b += char(1);
        b += std::string(3, '\0');  // host, flags, method
        b += char(type);
        b += '\0';
        b += le(0x56A51000, 4) + le(uint32_t(d.size()), 4) + le(uint32_t(d.size()), 4) +
             le(d.empty() ? 0 : crc32(d), 4) + le(0, 2) + le(0x20, 2) + le(0, 2);
        b += n + '\0' + '\0';
        return le(0xEA60, 2) + le(uint32_t(b.size()), 2) + b + le(crc32(b), 4) + le(0, 2) + d;
    };
    return header("T.ARJ", 2, "") + header(name, 0, data) + le(0xEA60, 2) + le(0, 2);
}

// A first member's name is never read as anything but the member: not as a
// log file to create, not as a response file, not as more arguments.
TEST_F(ArjFirstMember, HostileFirstNamesStayNames) {
    const std::string outside = dir_ + "/outside";
    const std::string names[] = {
        "-hy" + outside + "-1",
        "/hy" + outside + "-2",
        "a\" -hy" + outside + "-3 \"b",
        "!" + dir_ + "/response",
    };
    WriteFile(dir_ + "/response", "-hy" + outside + "-4");
    for (const std::string& name : names) {
        const std::string archive = dir_ + "/hostile.arj";
        WriteFile(archive, OneMemberArchive(name));
        Unpack(archive);
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(fs::exists(outside + "-" + std::to_string(i))) << name;
    }
}

}  // namespace
}  // namespace qor::bindings
