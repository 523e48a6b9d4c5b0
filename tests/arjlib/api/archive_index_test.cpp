// Archive handles and the header index file beside an archive: with the
// index mode bit, headers come from a valid index; without it, from the
// archive. Also: the archive file stays open between calls by default.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "arjlib/api/testutil/kelt_host.h"

namespace {

namespace fs = std::filesystem;

// Open descriptors of this process that refer to `path`.
int OpenDescriptorsOf(const fs::path& path) {
    int count = 0;
    const std::string target = fs::canonical(path).string();
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        fs::path link = fs::read_symlink(entry.path(), ec);
        if (!ec && link.string() == target) ++count;
    }
    return count;
}

std::vector<std::string> Walk(kelt_host::Library& k, HARC harc) {
    std::vector<std::string> names;
    KeltMemberRecord rec;
    for (int rc = k.KeltFindFirst(harc, "*.*", &rec); rc == 0; rc = k.KeltFindNext(harc, &rec))
        names.push_back(rec.szFileName);
    return names;
}

class ArchiveIndex : public kelt_host::LoadedLibraryTest {
protected:
    void SetUp() override {
        LoadedLibraryTest::SetUp();
        if (NotLoaded()) return;
        dir_ = kelt_host::TempDir("index");
        archive_ = dir_ / "copy.arj";
        fs::copy_file(kelt_host::ArjFixtures() / "comments.arj", archive_);
    }
    fs::path dir_, archive_;
};

TEST_F(ArchiveIndex, ValidIndexIsReadInsteadOfTheArchive) {
    auto& k = *lib_;
    // A listing that writes the index ("-hk-": index writing on).
    char out[4096];
    const std::string list = "l -hk- \"" + archive_.string() + "\"";
    ASSERT_EQ(k.Kelt(0, list.c_str(), out, sizeof out), 0) << out;
    const fs::path index = dir_ / "copy.%rj";
    ASSERT_TRUE(fs::exists(index));

    // Rename the first member inside the archive only: the index still
    // matches the main header and so remains valid, with the old name.
    std::vector<uint8_t> bytes = kelt_host::ReadBytes(archive_);
    const auto headers = kelt_host::HeaderOffsets(bytes);
    ASSERT_EQ(headers.size(), 3u);
    const size_t nameAt = bytes[headers[1] + 4];  // first header size: offset of the name
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&bytes[headers[1] + 4 + nameAt])), "first.txt");
    kelt_host::PatchHeader(bytes, headers[1], nameAt, 'F');
    kelt_host::WriteBytes(archive_, bytes);

    struct Row {
        DWORD mode;
        const char* firstName;
    };
    for (const Row& r : {Row{0, "First.txt"}, Row{KELT_OPEN_USE_INDEX, "first.txt"},
                         Row{KELT_OPEN_USE_INDEX | KELT_OPEN_NO_INDEX, "First.txt"}}) {
        SCOPED_TRACE(r.mode);
        HARC harc = k.KeltOpenArchive(0, archive_.c_str(), r.mode);
        ASSERT_NE(harc, nullptr);
        EXPECT_EQ(Walk(k, harc), (std::vector<std::string>{r.firstName, "second.txt"}));
        EXPECT_EQ(k.KeltGetArcOriginalSize(harc), 4000 + 3000);
        EXPECT_EQ(k.KeltCloseArchive(harc), 0);
    }
}

TEST_F(ArchiveIndex, IndexOfAnotherArchiveIsIgnored) {
    auto& k = *lib_;
    // An index whose main-header copy belongs to another archive.
    const fs::path other = dir_ / "other.arj";
    fs::copy_file(kelt_host::ArjFixtures() / "m0.arj", other);
    char out[4096];
    ASSERT_EQ(k.Kelt(0, ("l -hk- \"" + other.string() + "\"").c_str(), out, sizeof out), 0) << out;
    fs::copy_file(dir_ / "other.%rj", dir_ / "copy.%rj");
    HARC harc = k.KeltOpenArchive(0, archive_.c_str(), KELT_OPEN_USE_INDEX);
    ASSERT_NE(harc, nullptr);
    EXPECT_EQ(Walk(k, harc), (std::vector<std::string>{"first.txt", "second.txt"}));
    EXPECT_EQ(k.KeltCloseArchive(harc), 0);
}

TEST_F(ArchiveIndex, ArchiveStaysOpenFromOpenToClose) {
    auto& k = *lib_;
    EXPECT_EQ(OpenDescriptorsOf(archive_), 0);
    HARC harc = k.KeltOpenArchive(0, archive_.c_str(), 0);
    ASSERT_NE(harc, nullptr);
    EXPECT_EQ(OpenDescriptorsOf(archive_), 1);
    KeltMemberRecord rec;
    ASSERT_EQ(k.KeltFindFirst(harc, "*.*", &rec), 0);
    EXPECT_EQ(OpenDescriptorsOf(archive_), 1);
    EXPECT_EQ(k.KeltCloseArchive(harc), 0);
    EXPECT_EQ(OpenDescriptorsOf(archive_), 0);
}

}  // namespace
