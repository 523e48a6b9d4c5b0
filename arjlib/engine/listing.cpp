/*
 * Builds the L and V listings as text: ListingHeader gives the column titles, ListingEntry formats
 * one member and adds it to a ListingTotals, and ListingFooter prints the sums held in that same
 * ListingTotals, so one totals object has to pass through every entry of an archive before its
 * footer. The short layout prints the ratio as a percentage with one decimal, while the long
 * layout prints it as a fraction with three decimals. Dates are shown in local time.
 */
#include "engine/listing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "frame/member_text.h"
#include "qor/platform/dostime.h"
#include "services/text_format.h"

namespace kelt {
namespace {

// Keeps the low 32 bits and sign-extends them for %ld, so 0x100000005 prints as 5 and 0xFFFFFFFF
// as -1.
long Low32(uint64_t v) { return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(v))); }

// The ratio as the listing prints it (%u): not held at the records' 0xFFFF,
// so a member that grew shows its real ratio; held only at 32 bits.
uint32_t ListingRatio(uint64_t compressed, uint64_t original) {
    // Clamped before the cast so a huge ratio stays at UINT32_MAX instead of wrapping; 523 prints
    // as "52.3%" in the short layout and "0.523" in the long one.
    return static_cast<uint32_t>(std::min<uint64_t>(RatioPermille(compressed, original), UINT32_MAX));
}

// Members from hosts without these bits show four blanks.
std::string ListingAttributes(const MemberView& m) {
    return m.dosLike ? AttributeText(m.accessMode) : std::string("    ");
}

// Only types 0, 1 and 4 have their own letter; every other type shows 'D'.
char TypeLetter(int type) {
    if (type == 0) return 'B';
    if (type == 1) return 'T';
    if (type == 4) return 'V';
    return 'D';
}

}  // namespace

std::string FullDate(uint64_t utcFileTime) {
    using namespace qor::platform;
    FileTime local = 0;
    SystemTime st{};
    // A failed conversion falls back to a fixed SystemTime, so the date is always formatted.
    if (!FileTimeToLocalFileTime(utcFileTime, local) || !FileTimeToSystemTime(local, st))
        st = SystemTime{1601, 1, 0, 1, 0, 0, 0, 0};
    return FormatText("%04u-%02u-%02u %02u:%02u:%02u", unsigned(st.year), unsigned(st.month),
                  unsigned(st.day), unsigned(st.hour), unsigned(st.minute), unsigned(st.second));
}

// Drops the first two digits of the four-digit year.
std::string ListingDate(uint64_t utcFileTime) { return FullDate(utcFileTime).substr(2); }

const char* HostOsName(int host) {
    static const char* const kHosts[] = {"MS-DOS", "PRIMOS", "UNIX",    "AMIGA",   "MAC-OS", "OS/2",
                                         "APPLE GS", "ATARI ST", "NEXT", "VAX VMS", "WIN95"};
    // Bounds check against the 11 table entries.
    return host >= 0 && host <= 10 ? kHosts[host] : "?";
}

std::string ListingHeader(const ListingLayout& layout) {
    const char* le = layout.lineEnd.c_str();
    if (layout.shortLayout) {
        return FormatText("  Name          Original    Packed  Ratio   Date     Time   Attr Type     CRC%s", le) +
               FormatText("--------------  --------  -------- ------ -------- -------- ---- ----- --------%s", le);
    }
    // The verbose long layout adds its own title line plus the Rev and Host columns.
    std::string s = layout.verbose ? FormatText("Sequence/Pathname/Comment%s", le) + "Rev Host OS    Original "
                                   : std::string("Filename       Original ");
    s += FormatText("Compressed Ratio DateTime modified CRC-32   AttrBTPMGVX%s", le);
    s += FormatText("------------ ---------- ---------- ----- ----------------- -------- -----------%s", le);
    return s;
}

std::string ListingEntry(const MemberView& m, const ListingLayout& layout, int memberNumber,
                         bool showComment, ListingTotals& totals, bool show) {
    const char* le = layout.lineEnd.c_str();
    uint32_t ratio = ListingRatio(m.compressedSize, m.originalSize);
    std::string date = ListingDate(m.writeTime);
    // The totals grow before the show check, so members declined by the enumeration callback still
    // count in the footer.
    totals.count += 1;
    totals.original += m.originalSize;
    totals.compressed += m.compressedSize;
    totals.lastDate = date;
    if (!show) return std::string();

    const std::string part = m.namePart();
    // '+' marks a member whose name part starts after a path (fileSpecPos above 0).
    const char pathMark = m.fileSpecPos > 0 ? '+' : ' ';
    std::string s;
    if (layout.shortLayout) {
        // A name part of up to 12 characters fits the column; a longer one takes a line of its own
        // and the numbers follow, indented, on the next line.
        if (!layout.verbose && part.size() <= 12)
            s = FormatText("%c %-12s  ", pathMark, part.c_str());
        else if (!layout.verbose)
            s = FormatText("%s%s%c               ", part.c_str(), le, pathMark);
        else
            s = FormatText("%s%s%c               ", m.name.c_str(), le, ' ');
        // The method number is printed inside "-ar?-".
        s += FormatText("%8ld  %8ld %3u.%1u%% %s %4s -ar%1u- %08lX%s", Low32(m.originalSize),
                    Low32(m.compressedSize), ratio / 10, ratio % 10, date.c_str(), ListingAttributes(m).c_str(),
                    unsigned(m.method), static_cast<unsigned long>(m.crc), le);
        return s;
    }
    if (!layout.verbose) {
        if (part.size() <= 12) s = FormatText("%-12s ", part.c_str());
        else s = FormatText("%s%s             ", part.c_str(), le);
    } else {
        // Verbose entries give the three-digit member number, the whole stored name, then the
        // comment or an empty line, then the version and host.
        s = FormatText("%03d) %s ", memberNumber, m.name.c_str());
        if (showComment) s += FormatText("%s%s", m.comment.c_str(), le);
        else s += FormatText("%s", le);
        s += FormatText("%03d %-8s ", m.archiverVersion, HostOsName(m.hostOs));
    }
    // The last columns are single flag characters: '*' backup, the type letter, the path mark, the
    // method digit, then G, V and X.
    s += FormatText("%10ld %10ld %u.%03u %s %08lX %4s%c%c%c%u%c%c%c%s", Low32(m.originalSize),
                Low32(m.compressedSize), ratio / 1000, ratio % 1000, date.c_str(),
                static_cast<unsigned long>(m.crc), ListingAttributes(m).c_str(),
                (m.flags & MEMBER_FLAG_BACKUP) ? '*' : ' ', TypeLetter(m.fileType), pathMark,
                unsigned(m.method), (m.flags & MEMBER_FLAG_GARBLED) ? 'G' : ' ',
                (m.flags & MEMBER_FLAG_VOLUME) ? 'V' : ' ', (m.flags & MEMBER_FLAG_EXTFILE) ? 'X' : ' ', le);
    return s;
}

std::string ListingFooter(const ListingLayout& layout, const ListingTotals& totals) {
    const char* le = layout.lineEnd.c_str();
    // The footer ratio is computed from the summed sizes, not averaged over entries.
    uint32_t ratio = ListingRatio(totals.compressed, totals.original);
    if (layout.shortLayout) {
        return FormatText("--------------  --------  -------- ------ -------- --------%s", le) +
               FormatText("  %5d files   %8ld  %8ld %3u.%1u%% %s%s", totals.count, Low32(totals.original),
                      Low32(totals.compressed), ratio / 10, ratio % 10, totals.lastDate.c_str(), le);
    }
    return FormatText("------------ ---------- ---------- ----- -----------------%s", le) +
           FormatText(" %5d files %10ld %10ld %u.%03u %s%s", totals.count, Low32(totals.original),
                  Low32(totals.compressed), ratio / 1000, ratio % 1000, totals.lastDate.c_str(), le);
}

}  // namespace kelt
