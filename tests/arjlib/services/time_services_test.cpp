/*
 * Tests the services that apply times to files and options, with TZ forced to UTC so local and UTC
 * conversions give the same fields. The fixture saves TZ, sets "UTC0" and calls tzset. TearDown
 * restores the saved value, or removes TZ if it was absent, then tzsets again. Cases cover the
 * timestamps written to an output file, the ClampTime option in DOS conversion, date strings, the
 * file time lookup with its fatal-error path, and the after/before date filters.
 */
#include "services/time_services.h"

#include <ctime>
#include <filesystem>

#include "frame/fatal.h"
#include "qor/platform/fs.h"
#include "arjlib/services/testutil/services_fixture.h"

namespace kelt {
namespace {

FileTime At(int y, int mo, int d, int h, int mi, int s) { return CivilToFileTime(CivilTime{y, mo, d, h, mi, s}); }

class TimeServices : public testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        const char* tz = getenv("TZ");
        savedTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC0", 1);
        // The C library rereads the zone only on tzset, so a setenv alone would leave the old zone
        // in effect.
        tzset();
    }
    void TearDown() override {
        if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        ServicesTest::TearDown();
    }
    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(TimeServices, OutputFileTimesAtTheBounds) {
    // The bounds here match ClampOutputTime's window. A refused time returns
    // ERROR_TIME_STAMP_RANGE and leaves SYSERR_INVALID_DATA in LastSystemError.
    struct Case { FileTime write; bool clamp; int result; FileTime stored; };
    const Case cases[] = {
        {At(2001, 2, 3, 4, 5, 6), false, 0, At(2001, 2, 3, 4, 5, 6)},
        {At(1979, 12, 31, 23, 59, 59), false, ERROR_TIME_STAMP_RANGE, 0},
        {At(1979, 12, 31, 23, 59, 59), true, 0, At(1980, 1, 1, 0, 0, 0)},
        {At(2099, 12, 31, 23, 59, 59), false, ERROR_TIME_STAMP_RANGE, 0},
        {At(2099, 12, 31, 23, 59, 59), true, 0, At(2099, 12, 31, 23, 59, 58)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatCivil(c.write));
        FileContext* f = FileOpen(Path("t.bin"), "wb");
        ASSERT_TRUE(IsValidFile(f));
        ASSERT_TRUE(FileWrite(f, "data", 4));
        // This is cleared before each call, so a value left by an earlier case cannot satisfy the
        // check in the refused branch.
        State().LastSystemError = 0;
        EXPECT_EQ(SetOutputFileTimes(f, 0, 0, c.write, c.clamp), c.result);
        EXPECT_EQ(FileClose(f), 0);
        if (c.result == 0) {
            auto times = qor::platform::GetFileTimes(Path("t.bin"));
            ASSERT_TRUE(times);
            EXPECT_EQ(times->write, c.stored);
            EXPECT_EQ(times->access, c.stored);  // an access time of 0 takes the write time
            // Setting the times must not truncate or rewrite the four bytes already written.
            EXPECT_EQ(std::filesystem::file_size(NativePath("t.bin")), 4u);  // the data stayed
        } else {
            EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_DATA);
        }
    }
}

TEST_F(TimeServices, LocalMsDosConversionsFollowClampTime) {
    DosDateTime dos = 0;
    // UtcFileTimeToDos reads ClampTime from the options: with 1 the 1979 time moves to the low
    // bound, with 0 it is refused.
    Options().ClampTime = 1;
    ASSERT_TRUE(UtcFileTimeToDos(At(1979, 12, 31, 23, 59, 59), dos));
    EXPECT_EQ(dos, PackDos(CivilTime{1980, 1, 1, 0, 0, 0}));
    Options().ClampTime = 0;
    EXPECT_FALSE(UtcFileTimeToDos(At(1979, 12, 31, 23, 59, 59), dos));
    FileTime utc = 0;
    ASSERT_TRUE(DosToUtcFileTime(PackDos(CivilTime{2010, 6, 7, 8, 9, 10}), utc));
    // Under UTC0 the local DOS fields come back as the same UTC instant.
    EXPECT_EQ(utc, At(2010, 6, 7, 8, 9, 10));
}

TEST_F(TimeServices, DateStringsAndArchiveTimes) {
    EXPECT_EQ(get_date_str(At(2005, 6, 7, 8, 9, 10)), "2005-06-07 08:09:10");
    // Only non-emptiness is checked, since the layout depends on the locale.
    EXPECT_FALSE(get_locale_date_str(At(2005, 6, 7, 8, 9, 10)).empty());

    WriteFile("arc.arj", std::string(1234, 'a'));
    FileTimeInfo info;
    // The third argument chooses the outcome for a missing file: 0 is returned when it is false,
    // and a FatalError is thrown when it is true.
    ASSERT_EQ(MyGetFileTimeInfo(Path("arc.arj"), info, true), 1);
    EXPECT_EQ(info.size, 1234u);
    EXPECT_NE(info.write, 0u);
    EXPECT_EQ(MyGetFileTimeInfo(Path("missing.arj"), info, false), 0);
    try {
        MyGetFileTimeInfo(Path("missing.arj"), info, true);
        // This is reached only if the call returned instead of throwing.
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_FILE_OPEN);
        EXPECT_EQ(e.operation(), "MyGetFileTimeInfo");
    }
}

TEST_F(TimeServices, DateFilters) {
    const FileTime t = At(2000, 1, 1, 0, 0, 0);
    // With no filter set, every time passes.
    EXPECT_TRUE(PassesDateFilter(t));
    Options().AfterDate = {1, t};
    EXPECT_TRUE(PassesDateFilter(t));
    // The after bound is inclusive: t passes and t - 1 fails.
    EXPECT_FALSE(PassesDateFilter(t - 1));
    Options().BeforeDate = {1, t + 10};
    EXPECT_TRUE(PassesDateFilter(t + 9));
    // The before bound is exclusive: t + 9 passes and t + 10 fails.
    EXPECT_FALSE(PassesDateFilter(t + 10));
}

}  // namespace
}  // namespace kelt
