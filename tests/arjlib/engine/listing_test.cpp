// The L and V listing layouts: entries, name wrapping, ratios, attributes,
// flag letters and totals.
#include <gtest/gtest.h>

#include "engine/listing.h"
#include "qor/platform/dostime.h"

namespace kelt {
namespace {

// 1998-06-15 12:00:00 local time as a UTC file time.
uint64_t June15() {
    // The third field stays 0 and the day, 15, comes fourth. The local time is turned into a file
    // time and then into UTC, so entries that print local time read 12:00:00 in any time zone.
    qor::platform::SystemTime st{1998, 6, 0, 15, 12, 0, 0, 0};
    qor::platform::FileTime local = 0, utc = 0;
    qor::platform::SystemTimeToFileTime(st, local);
    qor::platform::LocalFileTimeToFileTime(local, utc);
    return utc;
}

// Every member shares the time, CRC, method 1, host OS 0, attributes and version 11; only the
// stored name, the offset of the file name within it and the two sizes vary.
MemberView Member(const std::string& name, size_t fspos, uint64_t orig, uint64_t comp) {
    MemberView m;
    m.name = name;
    m.fileSpecPos = fspos;
    m.originalSize = orig;
    m.compressedSize = comp;
    m.writeTime = June15();
    m.crc = 0x1234ABCD;
    m.method = 1;
    m.hostOs = 0;
    m.dosLike = true;
    m.accessMode = 0x21;
    m.archiverVersion = 11;
    return m;
}

TEST(Listing, ShortEntriesWrapAfterTwelveCharacters) {
    ListingLayout layout;  // short, L, CR LF
    ListingTotals totals;
    // fspos 4 skips "dir\" so the short layout shows TWELVE__.TXT, marked with '+' where a name
    // without a path gets two blanks; 453 of 1000 is 45.3%. A thirteen-character name takes a line
    // of its own and the columns follow on the next.
    EXPECT_EQ(ListingEntry(Member("dir\\TWELVE__.TXT", 4, 1000, 453), layout, 1, false, totals),
              "+ TWELVE__.TXT      1000       453  45.3% 98-06-15 12:00:00 A--R -ar1- 1234ABCD\r\n");
    EXPECT_EQ(ListingEntry(Member("THIRTEEN_.TXT", 0, 0, 0), layout, 2, false, totals),
              "THIRTEEN_.TXT\r\n                       0         0   0.0% 98-06-15 12:00:00 A--R -ar1- 1234ABCD\r\n");
    EXPECT_EQ(totals.count, 2);
    // The footer sums both entries, 1000 and 453, for the same 45.3%.
    EXPECT_EQ(ListingFooter(layout, totals),
              "--------------  --------  -------- ------ -------- --------\r\n"
              "      2 files       1000       453  45.3% 98-06-15 12:00:00\r\n");
}

TEST(Listing, VerboseShortShowsTheWholeStoredName) {
    ListingLayout layout;
    layout.verbose = true;
    ListingTotals totals;
    MemberView m = Member("a\\b.c", 2, 10, 10);
    m.hostOs = 2;
    m.dosLike = false;  // attributes shown as blanks
    // Verbose prints the whole stored name, path included, on its own line; 10 of 10 is 100.0%.
    EXPECT_EQ(ListingEntry(m, layout, 1, false, totals),
              "a\\b.c\r\n                      10        10 100.0% 98-06-15 12:00:00      -ar1- 1234ABCD\r\n");
}

TEST(Listing, LongLayoutsAndFlagLetters) {
    ListingLayout l;
    l.shortLayout = false;
    ListingTotals totals;
    MemberView m = Member("d\\x.txt", 2, 1000, 453);
    m.fileType = 1;
    m.flags = 0x20 | 0x01 | 0x04 | 0x08;
    // The long layout gives the ratio as a fraction, 453/1000 = 0.453, and the flag letters fill
    // the columns after the attributes that ListingHeader heads AttrBTPMGVX.
    EXPECT_EQ(ListingEntry(m, l, 1, false, totals),
              "x.txt              1000        453 0.453 98-06-15 12:00:00 1234ABCD A--R*T+1GVX\r\n");

    ListingLayout v = l;
    v.verbose = true;
    MemberView u = Member("readme", 0, 0, 0);
    u.hostOs = 2;
    u.dosLike = false;
    u.fileType = 3;
    u.method = 0;
    u.comment = "hello";
    // Sequence 7 prints as 007), version 11 as 011 and host OS 2 as UNIX; method 0 puts 0 under M
    // where method 1 put 1.
    EXPECT_EQ(ListingEntry(u, v, 7, true, totals),
              "007) readme hello\r\n011 UNIX              0          0 0.000 98-06-15 12:00:00 1234ABCD      D 0   \r\n");
    EXPECT_EQ(ListingHeader(v),
              "Sequence/Pathname/Comment\r\n"
              "Rev Host OS    Original Compressed Ratio DateTime modified CRC-32   AttrBTPMGVX\r\n"
              "------------ ---------- ---------- ----- ----------------- -------- -----------\r\n");
    // totals still holds both entries of this test, so the footer counts 2 files whichever layout
    // made them.
    EXPECT_EQ(ListingFooter(v, totals),
              "------------ ---------- ---------- ----- -----------------\r\n"
              "     2 files       1000        453 0.453 98-06-15 12:00:00\r\n");
}

// The listing is not held at the records' 16-bit ratio field.
TEST(Listing, AMemberThatGrewShowsItsWholeRatio) {
    ListingLayout layout;
    ListingTotals totals;
    // 1000/10 is 100 times the original: 10000.0% here and 100.000 in the long layout; as
    // thousandths that is 100000, beyond the 65535 a 16-bit field holds.
    EXPECT_EQ(ListingEntry(Member("grown", 0, 10, 1000), layout, 1, false, totals),
              "  grown               10      1000 10000.0% 98-06-15 12:00:00 A--R -ar1- 1234ABCD\r\n");
    ListingLayout l;
    l.shortLayout = false;
    EXPECT_EQ(ListingEntry(Member("grown", 0, 10, 1000), l, 1, false, totals),
              "grown                10       1000 100.000 98-06-15 12:00:00 1234ABCD A--R B 1   \r\n");
}

TEST(Listing, EmptyArchiveAndDeclinedEntries) {
    ListingLayout layout;
    ListingTotals totals;
    totals.lastDate = "2024-01-02 03:04:06";  // the banner's archive date
    // With no entries the footer prints the date string as given, and 0 of 0 shows as 0.0%.
    EXPECT_EQ(ListingFooter(layout, totals),
              "--------------  --------  -------- ------ -------- --------\r\n"
              "      0 files          0         0   0.0% 2024-01-02 03:04:06\r\n");
    // A member the enumeration callback declines is counted but not shown.
    EXPECT_EQ(ListingEntry(Member("x", 0, 5, 5), layout, 1, false, totals, false), "");
    // Declining suppresses only the text: the member still adds 1 to the count and 5 to the
    // original total.
    EXPECT_EQ(totals.count, 1);
    EXPECT_EQ(totals.original, 5u);
}

}  // namespace
}  // namespace kelt
