#pragma once
// The L and V listings: header, one entry per member, totals. Every piece
// is returned as text that the caller appends to the output text.
#include <cstdint>
#include <string>

#include "engine/member_view.h"

namespace kelt {

struct ListingLayout {
    bool shortLayout = true;  // ShortListing
    bool verbose = false;     // command V (whole stored names)
    std::string lineEnd = "\r\n";
};

// Running totals of one archive's listing.
struct ListingTotals {
    int count = 0;
    uint64_t original = 0;
    uint64_t compressed = 0;
    std::string lastDate;  // the most recently formatted date and time
};

// Modification time as local "YY-MM-DD hh:mm:ss".
std::string ListingDate(uint64_t utcFileTime);
// Archive date as local "YYYY-MM-DD hh:mm:ss".
std::string FullDate(uint64_t utcFileTime);
// Host OS name of the host table ("?" outside 0..10).
const char* HostOsName(int host);

std::string ListingHeader(const ListingLayout& layout);
// Adds the member to `totals`; `show` false writes nothing (the enumeration
// callback declined it). `memberNumber` counts every member read.
std::string ListingEntry(const MemberView& m, const ListingLayout& layout, int memberNumber,
                         bool showComment, ListingTotals& totals, bool show = true);
std::string ListingFooter(const ListingLayout& layout, const ListingTotals& totals);

}  // namespace kelt
