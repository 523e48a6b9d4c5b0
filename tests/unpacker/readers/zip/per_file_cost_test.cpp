// What extracting many small entries costs per file: the archive is read in
// large pieces (not a read per header, name and data), and a file whose
// stored attributes are the archive bit alone carries no extended attribute.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "qor/platform/fs.h"
#include "testutil/zip_builder.h"
#include "zip/zip_engine.h"
#include "zip_test_scratch.h"

namespace qor::zip::test {
namespace {

using testutil::ZipBuilder;
using testutil::ZipTestEntry;

constexpr int kFiles = 300;

// The read calls (read, pread and the like) this process has made so far.
std::optional<long> ReadCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscr:") return value;
    return std::nullopt;
}

class PerFileCostTest : public ScratchTest {
protected:
    // The engine set to extract every entry of `archive`; its directory
    // is read by the first extraction.
    void Prepare(const ZipBuilder& archive) {
        archive.Write(dir_ + "/a.zip");
        engine_.SetZipName(dir_ + "/a.zip");
        engine_.SetDestDir(dir_ + "/out");
        engine_.DoAll = true;
    }
    TZipEngine engine_;
};

TEST_F(PerFileCostTest, TheArchiveIsReadInLargePieces) {
    if (!ReadCalls()) GTEST_SKIP() << "no /proc/self/io here";
    ZipBuilder archive;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d.txt", i);
        archive.Add(name, std::string(name) + " holds a line or two\n");
    }
    Prepare(archive);
    const long before = *ReadCalls();
    EXPECT_EQ(engine_.ExtractSelected(), kFiles);
    const long calls = *ReadCalls() - before;
    EXPECT_EQ(ReadFile(dir_ + "/out/f123.txt"), "f123.txt holds a line or two\n");
    // A few calls for the whole archive (directory and data), whatever the
    // number of its entries.
    EXPECT_LT(calls, kFiles / 10) << "read calls";
}

TEST_F(PerFileCostTest, AttributesAndTimeLandOnTheCreatedFile) {
    const std::string probe = dir_ + "/probe";
    WriteFile(probe, "");
    if (setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user extended attributes here";
    struct Case {
        const char* name;
        uint32_t attributes;
        const char* word;  // the stored word; none for the archive bit alone
        // As GetFileAttributes reports it afterwards: the archive bit is
        // not kept where nothing else needs the word.
        uint32_t read;
    };
    const Case cases[] = {
        {"archive.txt", platform::FILE_ATTRIBUTE_ARCHIVE, nullptr, platform::FILE_ATTRIBUTE_NORMAL},
        {"normal.txt", platform::FILE_ATTRIBUTE_NORMAL, nullptr, platform::FILE_ATTRIBUTE_NORMAL},
        {"hidden.txt", 0x22, "0x22", 0x22},
        {"readonly.txt", 0x21, nullptr, platform::FILE_ATTRIBUTE_READONLY},
        {"unix.txt", 0x81a40000, "0x81a40000", 0x81a40000},
    };
    ZipBuilder archive;
    for (const Case& c : cases) {
        ZipTestEntry e;
        e.name = c.name;
        e.data = c.name;
        e.externalAttributes = c.attributes;
        e.dosDate = (45u << 9) | (3u << 5) | 7u;  // 2025-03-07
        e.dosTime = (9u << 11) | (30u << 5);      // 09:30
        archive.Add(e);
    }
    Prepare(archive);
    EXPECT_EQ(engine_.ExtractSelected(), static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
        const std::string path = dir_ + "/out/" + c.name;
        EXPECT_EQ(ReadFile(path), c.name);
        char word[32] = {};
        const ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", word, sizeof word - 1);
        if (c.word)
            EXPECT_EQ(std::string(word, n > 0 ? static_cast<size_t>(n) : 0), c.word) << c.name;
        else
            EXPECT_EQ(n, -1) << c.name << ": " << word;
        EXPECT_EQ(platform::GetFileAttributes(path), c.read) << c.name;
        const auto times = platform::GetFileTimes(path);
        ASSERT_TRUE(times);
        platform::FileTime local = 0;
        uint16_t date = 0, time = 0;
        ASSERT_TRUE(platform::FileTimeToLocalFileTime(times->write, local));
        ASSERT_TRUE(platform::FileTimeToDosDateTime(local, date, time));
        EXPECT_EQ(date, (45u << 9) | (3u << 5) | 7u) << c.name;
        EXPECT_EQ(time, (9u << 11) | (30u << 5)) << c.name;
    }
}

}  // namespace
}  // namespace qor::zip::test
