// Files, mappings, attributes, times and folders, including the failures
// that callers must be able to tell apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/testutil/temp_dir.h"
#include "qor/platform/fs.h"

using namespace qor::platform;
using qor::testutil::TempDir;

namespace {

// Writes the bytes as given, in binary mode; the temporary stream is destroyed, and so flushed,
// before the function returns.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file; a missing file yields an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reports whether this file system accepts user.* extended attributes by setting one on a scratch
// file, which is then removed. Tests whose results depend on a stored attribute word skip, or
// expect less, without them.
bool UserXattrsWork(const std::string& folder) {
    const std::string probe = folder + "/xattr-probe";
    WriteText(probe, "");
    const bool ok = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
}

TEST(Mapping, EmptyFileMapsToAValidEmptyView) {
    TempDir dir;
    WriteText(dir / "empty", "");
    File f;
    ASSERT_TRUE(f.open(dir / "empty", File::Read, File::OpenExisting));
    Mapping m;
    // Offset 0 with length 0 is the only window an empty file has, and it must still count as
    // valid.
    ASSERT_TRUE(m.map(f, 0, 0, false));
    EXPECT_TRUE(m.valid());
    EXPECT_EQ(m.size(), 0u);
    EXPECT_TRUE(m.sync());
    // Besides failing with code 87, the request leaves the Mapping that held the empty view
    // invalid.
    EXPECT_FALSE(m.map(f, 0, 1, false)) << "one byte past the end of an empty file";
    EXPECT_EQ(GetLastError(), 87u);
    EXPECT_FALSE(m.valid());
}

TEST(Mapping, WindowsOfALargerFileAtUnalignedOffsets) {
    TempDir dir;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::string content(page * 5 + 123, '\0');
    // Each byte depends on its position, and the i / 251 term keeps the pattern from repeating
    // every 256 bytes, so a window read from the wrong place shows a difference.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
    WriteText(dir / "big", content);
    File f;
    ASSERT_TRUE(f.open(dir / "big", File::Read, File::OpenExisting));
    // Windows start both on and off page boundaries. One spans two pages (page*2-3 for page+6
    // bytes), one ends exactly at the end of the file, and one is empty there.
    const struct { uint64_t offset; size_t length; } windows[] = {
        {0, page}, {page + 7, 1000}, {page * 2 - 3, page + 6}, {content.size() - 10, 10},
        {content.size(), 0},
    };
    for (const auto& w : windows) {
        Mapping m;
        ASSERT_TRUE(m.map(f, w.offset, w.length, false)) << w.offset;
        ASSERT_EQ(m.size(), w.length);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data()), w.length),
                  content.substr(w.offset, w.length)) << w.offset;
    }
    Mapping m;
    EXPECT_FALSE(m.map(f, content.size() - 10, 11, false)) << "window reaching past the end";
    // UINT64_MAX - 2 plus 8 does not fit in 64 bits; the request is refused rather than wrapping
    // to a small offset.
    EXPECT_FALSE(m.map(f, UINT64_MAX - 2, 8, false)) << "offset overflow";
    EXPECT_FALSE(m.map(f, 0, 16, true)) << "writable view of a file opened for reading";
    // Only the last failure's code is checked: the refused writable view of a read-only handle.
    EXPECT_EQ(GetLastError(), 5u);
}

TEST(Mapping, WritesThroughAViewReachTheFile) {
    TempDir dir;
    File f;
    ASSERT_TRUE(f.open(dir / "out", File::ReadWrite, File::CreateNew));
    // Growing the new file to 10000 bytes puts offset 5000 inside it, since a window may not reach
    // past the end.
    ASSERT_TRUE(f.truncate(10000));
    {
        Mapping m;
        ASSERT_TRUE(m.map(f, 5000, 5, true));
        std::memcpy(m.data(), "hello", 5);
        // The view is synced before readAt reads the same bytes through the handle.
        ASSERT_TRUE(m.sync());
    }
    char buf[5];
    ASSERT_EQ(f.readAt(5000, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    Mapping moved;
    {
        Mapping m;
        ASSERT_TRUE(m.map(f, 0, 100, true));
        // After the move the source no longer owns the view. The write through moved happens after
        // the source is destroyed, so the view must belong to moved alone.
        moved = std::move(m);
        EXPECT_FALSE(m.valid());
    }
    ASSERT_TRUE(moved.valid());
    moved.data()[0] = 'X';  // still mapped after the source went away
}

TEST(File, ClosedHandlesFailCleanly) {
    // A default File is closed, and every call returns its failure value. The read sets code 6,
    // the same code a Mapping over the closed file reports.
    File f;
    char buf[4];
    EXPECT_EQ(f.read(buf, 4), -1);
    EXPECT_EQ(GetLastError(), 6u);
    EXPECT_EQ(f.write(buf, 4), -1);
    EXPECT_EQ(f.readAt(0, buf, 4), -1);
    EXPECT_EQ(f.writeAt(0, buf, 4), -1);
    EXPECT_EQ(f.seek(0, File::Begin), -1);
    EXPECT_EQ(f.position(), -1);
    EXPECT_EQ(f.size(), std::nullopt);
    EXPECT_FALSE(f.truncate(0));
    EXPECT_FALSE(f.flush());
    EXPECT_FALSE(f.setTimes(FileTimes{}));
    EXPECT_EQ(f.times(), std::nullopt);
    Mapping m;
    EXPECT_FALSE(m.map(f, 0, 0, false));
    EXPECT_EQ(GetLastError(), 6u);
    EXPECT_FALSE(m.sync());
}

TEST(File, OpenFailuresSayWhy) {
    TempDir dir;
    WriteText(dir / "there", "x");
    ASSERT_TRUE(CreateDirectory(dir / "sub"));
    const struct { const char* what; std::string path; unsigned access; File::Disposition disp; uint32_t error; } cases[] = {
        {"missing file", dir / "missing", File::Read, File::OpenExisting, 2},
        {"missing folder", dir / "nofolder/file", File::Read, File::OpenExisting, 3},
        {"creating in a missing folder", dir / "nofolder/file", File::Write, File::CreateAlways, 3},
        {"a folder", dir / "sub", File::Read, File::OpenExisting, 5},
        {"create-new over a file", dir / "there", File::Write, File::CreateNew, 80},
        {"a file used as a folder", dir / "there/x", File::Read, File::OpenExisting, 3},
        {"empty path", "", File::Read, File::OpenExisting, 87},
        {"no access asked", dir / "there", 0, File::OpenExisting, 87},
    };
    for (const auto& c : cases) {
        File f;
        // The error is cleared first so that a code left by an earlier call cannot pass for the
        // one expected.
        SetLastError(0);
        EXPECT_FALSE(f.open(c.path, c.access, c.disp)) << c.what;
        EXPECT_FALSE(f.isOpen()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // CreateNew refuses an existing file before touching it, so its one byte is still there.
    EXPECT_EQ(ReadText(dir / "there"), "x") << "a failed create-new must not truncate";
}

TEST(File, DispositionsAndBackslashPaths) {
    TempDir dir;
    const std::string winPath = dir.path() + "\\file.txt";  // '\' turns into '/'
    File f;
    ASSERT_TRUE(f.open(winPath, File::Write, File::CreateNew));
    ASSERT_EQ(f.write("abcdef", 6), 6);
    f.close();
    EXPECT_EQ(ReadText(dir / "file.txt"), "abcdef");
    // OpenAlways keeps the six bytes, TruncateExisting empties the file, and CreateAlways replaces
    // it with the two bytes written next.
    ASSERT_TRUE(f.open(winPath, File::ReadWrite, File::OpenAlways));
    EXPECT_EQ(f.size(), 6u) << "open-always keeps the contents";
    ASSERT_TRUE(f.open(winPath, File::Write, File::TruncateExisting));
    EXPECT_EQ(f.size(), 0u);
    ASSERT_TRUE(f.open(winPath, File::Write, File::CreateAlways));
    ASSERT_EQ(f.write("xy", 2), 2);
    f.close();
    EXPECT_EQ(ReadText(dir / "file.txt"), "xy");
}

TEST(File, CreatingOrReplacingChecksOnlyWhatExists) {
    TempDir dir;
    File f;
    // New files, created in one go.
    ASSERT_TRUE(f.open(dir / "new-always", File::ReadWrite, File::CreateAlways));
    EXPECT_EQ(f.size(), 0u);
    ASSERT_EQ(f.write("abcdef", 6), 6);
    f.close();
    ASSERT_TRUE(f.open(dir / "new-open", File::Write, File::OpenAlways));
    EXPECT_EQ(f.size(), 0u);
    f.close();
    EXPECT_TRUE(FileExists(dir / "new-open"));
    // Existing ones: replaced, kept, or refused when read-only.
    ASSERT_TRUE(f.open(dir / "new-always", File::ReadWrite, File::OpenAlways));
    EXPECT_EQ(f.size(), 6u);
    ASSERT_TRUE(f.open(dir / "new-always", File::ReadWrite, File::CreateAlways));
    EXPECT_EQ(f.size(), 0u) << "create-always empties an existing file";
    f.close();
    WriteText(dir / "locked", "keep");
    // Read-only is checked on a file that exists: CreateAlways over it fails with code 5 and
    // leaves the contents.
    ASSERT_TRUE(SetFileAttributes(dir / "locked", FILE_ATTRIBUTE_READONLY));
    SetLastError(0);
    EXPECT_FALSE(f.open(dir / "locked", File::Write, File::CreateAlways));
    EXPECT_EQ(GetLastError(), 5u);
    EXPECT_EQ(ReadText(dir / "locked"), "keep");
    ASSERT_TRUE(CreateDirectory(dir / "sub"));
    SetLastError(0);
    // Opening a folder for writing fails with the same code even under OpenAlways, which creates a
    // missing file.
    EXPECT_FALSE(f.open(dir / "sub", File::Write, File::OpenAlways));
    EXPECT_EQ(GetLastError(), 5u);
    // The read-only attribute is removed so the file is writable again when the test finishes.
    ASSERT_TRUE(SetFileAttributes(dir / "locked", FILE_ATTRIBUTE_NORMAL));
}

// An entry already there under the name written (a symbolic link to a file
// or folder elsewhere, a dangling link, a second name of another file) is
// replaced by a new file: whatever it pointed at keeps its contents.
TEST(File, WritingNeverGoesThroughALinkAlreadyThere) {
    TempDir dir;
    ASSERT_TRUE(CreateDirectory(dir / "outside"));
    const std::string victim = dir / "outside/victim";
    enum Kind { Symbolic, Hard, Dangling, ToFolder };
    const struct { const char* what; Kind kind; File::Disposition disp; } cases[] = {
        {"create-always over a symbolic link", Symbolic, File::CreateAlways},
        {"truncate-existing over a symbolic link", Symbolic, File::TruncateExisting},
        {"open-always over a symbolic link", Symbolic, File::OpenAlways},
        {"create-always over a second name", Hard, File::CreateAlways},
        {"truncate-existing over a second name", Hard, File::TruncateExisting},
        {"create-always over a dangling link", Dangling, File::CreateAlways},
        {"open-always over a dangling link", Dangling, File::OpenAlways},
        {"create-always over a link to a folder", ToFolder, File::CreateAlways},
    };
    for (const auto& c : cases) {
        // Each case restores the target's contents and removes the entry first; unlink's result is
        // ignored because the entry is absent on the first pass.
        WriteText(victim, "precious");
        const std::string entry = dir / "entry";
        unlink(entry.c_str());
        const std::string missing = dir / "outside/missing";
        switch (c.kind) {
        case Symbolic: ASSERT_EQ(symlink(victim.c_str(), entry.c_str()), 0); break;
        case Hard: ASSERT_EQ(link(victim.c_str(), entry.c_str()), 0); break;
        case Dangling: ASSERT_EQ(symlink(missing.c_str(), entry.c_str()), 0); break;
        case ToFolder: ASSERT_EQ(symlink((dir / "outside").c_str(), entry.c_str()), 0); break;
        }
        File f;
        ASSERT_TRUE(f.open(entry, File::Write, c.disp)) << c.what << ": error " << GetLastError();
        ASSERT_EQ(f.write("new", 3), 3) << c.what;
        f.close();
        EXPECT_EQ(ReadText(victim), "precious") << c.what;
        // A dangling link must not be followed into creating the file it names.
        EXPECT_FALSE(FileExists(missing)) << c.what;
        struct stat st {};
        ASSERT_EQ(lstat(entry.c_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what << ": the link itself is replaced";
        // A link count of 1 shows the entry is a file of its own, not a second name sharing the
        // target's data.
        EXPECT_EQ(st.st_nlink, 1u) << c.what;
        EXPECT_EQ(ReadText(entry), "new") << c.what;
    }
    // Opening an existing link to change its file is refused; reading
    // through a link still works.
    const std::string entry = dir / "entry";
    unlink(entry.c_str());
    ASSERT_EQ(symlink(victim.c_str(), entry.c_str()), 0);
    File f;
    SetLastError(0);
    // Write access through an existing symbolic link under OpenExisting is refused with code 5,
    // while read access follows the link to the 8 bytes of "precious".
    EXPECT_FALSE(f.open(entry, File::Write, File::OpenExisting));
    EXPECT_EQ(GetLastError(), 5u);
    ASSERT_TRUE(f.open(entry, File::Read, File::OpenExisting));
    EXPECT_EQ(f.size(), 8u);
}

TEST(Folders, QuickLookUpDoesNotTellAMissingFolder) {
    TempDir dir;
    WriteText(dir / "f.txt", "12345");
    // full and quick are the codes expected from StatFile and StatFileQuick. They differ only when
    // the parent folder is missing, where the quick call gives code 2, as for a missing file,
    // instead of 3.
    const struct { const char* what; std::string path; bool found; uint32_t full, quick; } cases[] = {
        {"a file", dir / "f.txt", true, 0, 0},
        {"a missing file", dir / "none.txt", false, 2, 2},
        {"in a missing folder", dir / "none/f.txt", false, 3, 2},
        {"below a file", dir / "f.txt/x", false, 3, 3},
        {"empty", "", false, 87, 87},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        auto full = StatFile(c.path);
        EXPECT_EQ(full.has_value(), c.found) << c.what;
        if (!c.found) {
            EXPECT_EQ(GetLastError(), c.full) << c.what;
        }
        SetLastError(0);
        auto quick = StatFileQuick(c.path);
        EXPECT_EQ(quick.has_value(), c.found) << c.what;
        if (!c.found) {
            EXPECT_EQ(GetLastError(), c.quick) << c.what;
        }
        // When both calls find the file, name, size and write time must agree.
        if (c.found && full && quick) {
            EXPECT_EQ(quick->name, full->name) << c.what;
            EXPECT_EQ(quick->size, full->size) << c.what;
            EXPECT_EQ(quick->times.write, full->times.write) << c.what;
        }
    }
}

TEST(File, SeekingBeforeTheStartIsRefusedAndPositionsAre64Bit) {
    TempDir dir;
    File f;
    ASSERT_TRUE(f.open(dir / "sparse", File::ReadWrite, File::CreateNew));
    ASSERT_EQ(f.seek(10, File::Begin), 10);
    // From position 10, a move of -11 would land at -1, so it is refused with code 131.
    EXPECT_EQ(f.seek(-11, File::Current), -1);
    EXPECT_EQ(GetLastError(), 131u);
    EXPECT_EQ(f.position(), 10) << "a refused seek leaves the position alone";
    const uint64_t far = 5ULL << 30;  // past every 32-bit size
    // Only three bytes are written, at 5368709120; size then reports far + 3 as a 64-bit value.
    ASSERT_EQ(f.writeAt(far, "end", 3), 3) << "a write far past the end, error " << GetLastError();
    EXPECT_EQ(f.size(), far + 3);
    EXPECT_EQ(f.seek(-3, File::End), static_cast<int64_t>(far));
    char buf[8] = {};
    // Eight bytes are asked for and three remain; the next read at the end returns 0, not -1.
    EXPECT_EQ(f.read(buf, sizeof buf), 3) << "a short read at the end";
    EXPECT_EQ(std::string(buf, 3), "end");
    EXPECT_EQ(f.read(buf, sizeof buf), 0);
    ASSERT_TRUE(f.truncate(4));
    EXPECT_EQ(f.size(), 4u);
}

TEST(Attributes, ReadOnlyHiddenAndDirectory) {
    TempDir dir;
    const std::string file = dir / "a.txt";
    WriteText(file, "data");
    EXPECT_EQ(GetFileAttributes(file), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(CreateDirectory(dir / "d"));
    EXPECT_EQ(GetFileAttributes(dir / "d"), FILE_ATTRIBUTE_DIRECTORY);

    const bool xattrs = UserXattrsWork(dir.path());
    ASSERT_TRUE(SetFileAttributes(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    // Without user extended attributes only read-only survives, since that bit is kept in the
    // mode; hidden and archive have nowhere to be stored.
    const uint32_t expected = xattrs ? (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE)
                                     : FILE_ATTRIBUTE_READONLY;
    EXPECT_EQ(GetFileAttributes(file), expected);

    // Read-only holds even for the superuser.
    File f;
    EXPECT_FALSE(f.open(file, File::Write, File::OpenExisting));
    EXPECT_EQ(GetLastError(), 5u);
    // CreateAlways is refused as well, so a read-only file cannot be emptied by replacing it.
    EXPECT_FALSE(f.open(file, File::Write, File::CreateAlways));
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_EQ(GetLastError(), 5u);
    EXPECT_EQ(ReadText(file), "data");
    EXPECT_TRUE(f.open(file, File::Read, File::OpenExisting));
    f.close();

    ASSERT_TRUE(SetFileAttributes(file, FILE_ATTRIBUTE_ARCHIVE));
    // Setting ARCHIVE alone clears read-only; without extended attributes nothing else remains, so
    // the file reads as NORMAL.
    EXPECT_EQ(GetFileAttributes(file), xattrs ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(f.open(file, File::Write, File::OpenExisting));
    f.close();
    ASSERT_TRUE(SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(file), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(FileExists(file));

    EXPECT_EQ(GetFileAttributes(dir / "gone"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), 2u);
    // Under a missing folder the code is 3, against 2 for a missing name in an existing folder.
    EXPECT_FALSE(SetFileAttributes(dir / "gone/x", 0));
    EXPECT_EQ(GetLastError(), 3u);
}

TEST(Attributes, ModeComesOutTheSameWhateverItWasBefore) {
    // The owner's write bit is lent while the attribute word is stored;
    // the final mode never keeps it unless asked.
    TempDir dir;
    // umask returns the old mask only when a new one is set, so it is set to 0 and put straight
    // back; the value is needed for the last case.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    struct Case {
        mode_t before;
        uint32_t attributes;
        mode_t after;
    } cases[] = {
        {0444, FILE_ATTRIBUTE_READONLY, 0444},
        {0444, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, 0444},
        {0464, FILE_ATTRIBUTE_READONLY, 0444},
        {0644, FILE_ATTRIBUTE_ARCHIVE, 0644},
        {0640, FILE_ATTRIBUTE_READONLY, 0440},
        {0444, FILE_ATTRIBUTE_ARCHIVE, static_cast<mode_t>(0444 | (0222 & ~umask) | 0200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " with " + std::to_string(c.attributes));
        const std::string file = dir / "m.txt";
        WriteText(file, "m");
        ASSERT_EQ(chmod(file.c_str(), c.before), 0);
        ASSERT_TRUE(SetFileAttributes(file, c.attributes));
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        // The mode is set to 0644 first, so DeleteFile is not refused by a read-only file and the
        // next case starts fresh.
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        ASSERT_TRUE(DeleteFile(file));
    }
}

TEST(Attributes, StoredWordIsListedAndForeignValuesAreIgnored) {
    TempDir dir;
    if (!UserXattrsWork(dir.path())) GTEST_SKIP() << "no user extended attributes on this file system";
    WriteText(dir / "h", "");
    WriteText(dir / "foreign", "");
    ASSERT_TRUE(SetFileAttributes(dir / "h", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const unsigned char binary[] = {0x03, 0x00, 0x04, 0x00, 0x20};
    // The binary value set on foreign is not read: the listing reports that file as NORMAL.
    ASSERT_EQ(setxattr((dir / "foreign").c_str(), "user.DOSATTRIB", binary, sizeof binary, 0), 0);
    // A stored read-only or directory bit never overrides the real file.
    ASSERT_EQ(setxattr((dir / "h").c_str(), "user.DOSATTRIB", "0x17", 4, XATTR_REPLACE), 0);
    auto list = ListDirectory(dir.path());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // Entries come in name order, foreign before h.
    EXPECT_EQ((*list)[0].name, "foreign");
    EXPECT_EQ((*list)[0].attributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ((*list)[1].attributes, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    EXPECT_EQ(GetFileAttributes(dir / "h"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

// On an open file the archive bit alone stores no word on a file the handle
// created; a file found in place loses the word it had; other bits store
// the whole word; read-only goes to the mode either way.
TEST(Attributes, SetOnTheOpenFile) {
    TempDir dir;
    if (!UserXattrsWork(dir.path())) GTEST_SKIP() << "no user extended attributes on this file system";
    // Returns the stored word as text, or "none" when the file has no word.
    const auto word = [](const std::string& path) {
        char buf[32] = {};
        const ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", buf, sizeof buf - 1);
        return n < 0 ? std::string("none") : std::string(buf, static_cast<size_t>(n));
    };
    struct Case {
        const char* name;
        bool existing;  // written with a word before, then opened as it is
        uint32_t attributes;
        const char* word;
        uint32_t readBack;
    } cases[] = {
        {"new-archive", false, FILE_ATTRIBUTE_ARCHIVE, "none", FILE_ATTRIBUTE_NORMAL},
        {"new-normal", false, FILE_ATTRIBUTE_NORMAL, "none", FILE_ATTRIBUTE_NORMAL},
        {"new-readonly", false, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, "none", FILE_ATTRIBUTE_READONLY},
        {"new-hidden", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, "0x22",
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        {"old-archive", true, FILE_ATTRIBUTE_ARCHIVE, "none", FILE_ATTRIBUTE_NORMAL},
        {"old-system", true, FILE_ATTRIBUTE_SYSTEM, "0x4", FILE_ATTRIBUTE_SYSTEM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        File f;
        if (c.existing) {
            WriteText(path, "old");
            // Hidden gives the existing file a stored word before it is opened, so the old-* cases
            // show that word being replaced or removed.
            ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_HIDDEN));
            ASSERT_TRUE(f.open(path, File::Write, File::OpenExisting));
        } else {
            ASSERT_TRUE(f.open(path, File::Write, File::CreateAlways));
        }
        ASSERT_EQ(f.write("data", 4), 4);
        ASSERT_TRUE(f.setAttributes(c.attributes));
        EXPECT_EQ(f.write("!", 1), 1) << "the handle still writes";
        f.close();
        EXPECT_EQ(word(path), c.word);
        EXPECT_EQ(GetFileAttributes(path), c.readBack);
    }
}

TEST(Times, SetAndReadBackAt100NanosecondPrecision) {
    TempDir dir;
    const std::string file = dir / "t";
    WriteText(file, "");
    // 123456700 ns is exactly 1234567 ticks, so the write time has no part finer than 100 ns to
    // lose.
    const FileTime write = UnixToFileTime(1234567890, 123456700);
    const FileTime access = UnixToFileTime(987654321, 0);
    // FileTimes lists creation, access and write, in that order.
    ASSERT_TRUE(SetFileTimes(file, FileTimes{0, access, write}));
    auto t = GetFileTimes(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->write, write);
    EXPECT_EQ(t->access, access);
    EXPECT_EQ(t->creation, write) << "creation reports the modification time";
    // A zero field is left alone.
    const FileTime later = UnixToFileTime(1500000000);
    ASSERT_TRUE(SetFileTimes(file, FileTimes{later, 0, later}));
    t = GetFileTimes(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->write, later);
    EXPECT_EQ(t->access, access);
    // Times before 1970 survive too.
    const FileTime old = UnixToFileTime(-86400 * 365);
    File f;
    ASSERT_TRUE(f.open(file, File::Write, File::OpenExisting));
    ASSERT_TRUE(f.setTimes(FileTimes{0, 0, old}));
    EXPECT_EQ(f.times()->write, old);
    EXPECT_FALSE(SetFileTimes(dir / "missing", FileTimes{0, 0, old}));
    EXPECT_EQ(GetFileTimes(dir / "missing"), std::nullopt);
}

TEST(Folders, ListingMovingAndRemoving) {
    TempDir dir;
    WriteText(dir / "b.txt", "12345");
    WriteText(dir / "a.txt", "1");
    ASSERT_TRUE(CreateDirectory(dir / "c"));
    EXPECT_FALSE(CreateDirectory(dir / "c"));
    EXPECT_EQ(GetLastError(), 183u);
    auto list = ListDirectory(dir.path());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    // Entries come in name order (a.txt, b.txt, c), although b.txt was written first.
    EXPECT_EQ((*list)[0].name, "a.txt");
    EXPECT_EQ((*list)[1].size, 5u);
    EXPECT_EQ((*list)[2].attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(ListDirectory(dir / "none"), std::nullopt);
    EXPECT_EQ(GetLastError(), 2u);
    // Listing a file fails too, as a missing path does.
    EXPECT_EQ(ListDirectory(dir / "a.txt"), std::nullopt);

    EXPECT_FALSE(MoveFile(dir / "a.txt", dir / "b.txt")) << "never replaces";
    EXPECT_EQ(GetLastError(), 183u);
    EXPECT_EQ(ReadText(dir / "b.txt"), "12345");
    // The destination uses backslashes, which become slashes as in DispositionsAndBackslashPaths.
    EXPECT_TRUE(MoveFile(dir / "a.txt", dir.path() + "\\c\\a.txt"));
    EXPECT_TRUE(FileExists(dir / "c/a.txt"));
    EXPECT_FALSE(DirectoryExists(dir / "c/a.txt"));
    // FileExists and DirectoryExists each answer true only for their own kind of entry.
    EXPECT_FALSE(FileExists(dir / "c"));
    EXPECT_FALSE(RemoveDirectory(dir / "c"));
    // A folder that still holds a.txt is not removed, and the code is 145.
    EXPECT_EQ(GetLastError(), 145u);
    EXPECT_FALSE(DeleteFile(dir / "c")) << "a folder is not a file";
    EXPECT_TRUE(DeleteFile(dir / "c/a.txt"));
    EXPECT_TRUE(RemoveDirectory(dir / "c"));
    // StatFile gives the last part of the path as the name, not the whole path.
    auto st = StatFile(dir.path() + "/b.txt");
    ASSERT_TRUE(st);
    EXPECT_EQ(st->name, "b.txt");
    EXPECT_EQ(st->size, 5u);
    EXPECT_TRUE(GetDiskFreeSpace(dir.path()).has_value());
    // A path under a missing folder has no free-space figure.
    EXPECT_EQ(GetDiskFreeSpace(dir / "none/deeper"), std::nullopt);
}

TEST(Paths, FullPathNamesResolveLexically) {
    auto cwd = GetCurrentDirectory();
    ASSERT_TRUE(cwd);
    // Paths are resolved by text alone: "." and ".." are removed, "/.." stays at the root, a
    // doubled slash collapses and a trailing slash is kept. A relative path is joined to the
    // current folder; at the root the prefix is empty so no "//" appears.
    const struct { std::string in, out; } cases[] = {
        {"/x/./y/../z", "/x/z"},
        {"/x/y/", "/x/y/"},
        {"\\x\\y\\..\\w", "/x/w"},
        {"/..", "/"},
        {"/a//b", "/a/b"},
        {"rel\\f.txt", (*cwd == "/" ? "" : *cwd) + "/rel/f.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetFullPathName(c.in), c.out) << c.in;
    // NativePath only turns backslashes into slashes, keeping the trailing one; it resolves
    // nothing.
    EXPECT_EQ(NativePath("a\\b/c\\"), "a/b/c/");
}

TEST(Paths, CurrentDirectoryChanges) {
    TempDir dir;
    auto before = GetCurrentDirectory();
    ASSERT_TRUE(before);
    ASSERT_TRUE(SetCurrentDirectory(dir.path()));
    // The current folder must come back in canonical form, with links resolved, rather than as the
    // path passed in.
    EXPECT_EQ(GetCurrentDirectory(), std::filesystem::canonical(dir.path()).string());
    EXPECT_FALSE(SetCurrentDirectory(dir / "missing"));
    EXPECT_EQ(GetLastError(), 2u);
    // The current folder belongs to the whole process, so it is set back for later tests.
    ASSERT_TRUE(SetCurrentDirectory(*before));
}

}  // namespace
