// A command over one archive file: banner, selection, listing or
// extraction of each member, totals; the counting pass; the archive check.
#include <algorithm>
#include <memory>

#include "engine/command_context.h"
#include "engine/crc32.h"
#include "engine/decode_member.h"
#include "engine/disk_space.h"
#include "engine/extract.h"
#include "engine/extract_output.h"
#include "engine/listing.h"
#include "engine/member_source.h"
#include "frame/call_frame.h"
#include "frame/fatal.h"
#include "frame/notify.h"
#include "frame/output_text.h"
#include "frame/shown_path.h"
#include "frame/state.h"
#include "services/language.h"
#include "services/progress.h"
#include "services/questions.h"

namespace kelt {

using namespace pipeline;

bool PassesDateLimits(const MemberView& m) {
    const CommandOptions& o = Options();
    if (o.AfterDate.on && m.writeTime < o.AfterDate.time) return false;
    if (o.BeforeDate.on && m.writeTime >= o.BeforeDate.time) return false;
    return true;
}

namespace {

MatchMode CurrentMatchMode() {
    return MatchMode{Options().FullPathMatch != 0, Options().PathMatchMode};
}

// Whether the member is selected; `entry` gets the include entry.
bool Selected(const MemberView& m, PatternEntry*& entry) {
    CommandContext& cmd = Command();
    entry = nullptr;
    if ((m.flags & MEMBER_FLAG_EXTFILE) && cmd.followingVolume && cmd.memberCounter == 1 &&
        cmd.previousSkippedContinued)
        return false;
    MatchMode mode = CurrentMatchMode();
    if (!cmd.exclude.entries.empty() && MatchList(m.name, cmd.exclude, mode)) return false;
    entry = MatchList(m.name, cmd.include, mode);
    if (!entry) return false;
    cmd.lastMatchedBaseDir = entry->PatternBaseDir;
    return PassesDateLimits(m);
}

// Unsupported members are skipped with their reason; returns false then.
bool SupportCheck(MemberSource& src, const MemberView& m) {
    CommandContext& cmd = Command();
    std::string reason;
    switch (UnsupportedReason(m)) {
        case Unsupported::None: return true;
        case Unsupported::Version: reason = Text(Msg::UnsupportedVersion, m.minVersion); break;
        case Unsupported::Garbled: reason = Text(Msg::PasswordEncrypted, 1); break;
        case Unsupported::Method: reason = Text(Msg::UnsupportedMethod, m.method); break;
        case Unsupported::FileType:
            reason = Text(Msg::UnsupportedFileType, m.fileType);
            cmd.harmlessSkips++;  // a folder or label entry, not a file that failed
            break;
    }
    if (Room()) {
        Say(reason);
        Say(Text(Msg::Skipped, m.name.c_str(), LE()));
    }
    src.Skip();
    cmd.errorCount++;
    return false;
}

// The archive is closed on every way out. A partly written output file is
// closed and deleted by the fatal-error clean-up, which runs at the
// unwinding point after this guard is gone, so that action stays registered.
struct SourceGuard {
    std::unique_ptr<MemberSource> src;
    SourceGuard() : src(MakeMemberSource()) {
        bool& registered = State().Process.OutputCleanupRegistered;
        if (!registered)
            RegisterFatalCleanup(CleanupStage::OutputFile, "extract:output", [] { CloseAndDeleteOutput(Command()); });
        registered = true;
    }
    ~SourceGuard() { src->Close(); }
};


void CountingPass(const std::string& archivePath) {
    CommandContext& cmd = Command();
    SourceGuard g;
    g.src->Open(archivePath, "GetTotalSize");
    MemberView m;
    cmd.countedTotal = 0;
    cmd.countedMembers = 0;
    int counter = 0;
    while (g.src->Next(m)) {
        ++counter;
        int saved = cmd.memberCounter;
        cmd.memberCounter = counter;
        PatternEntry* e = nullptr;
        bool sel = Selected(m, e);
        cmd.memberCounter = saved;
        if (sel) {
            cmd.countedTotal += m.originalSize;
            cmd.countedMembers++;
            if (NotifyActive()) NotifyMemberScan(m.name);
        }
        g.src->Skip();
        Pump();
    }
    for (PatternEntry& e : cmd.include.entries) e.found = false;
}

// The lines that open an archive's part of the output: its name, its
// dates and its comment; the comment window of an extraction.
void ArchiveBanner(const std::string& archivePath, const MainHeaderView& main, const std::string& created,
                   CommandKind c) {
    const CommandOptions& o = Options();
    Say(Text(Msg::ProcessingArchive, ShownPath(archivePath).c_str(), LE()));
    if (Room()) {
        Say(Text(Msg::ArchiveCreated, created.c_str()));
        if (main.archiverVersion >= 6) Say(Text(Msg::Modified, FullDate(main.modifyTime).c_str()));
        Say(LE());
        if (o.ShowComment && !o.NameOnlyText && !main.comment.empty()) Say(main.comment);
    }
    const bool extracting = c == CommandKind::Extract || c == CommandKind::ExtractPaths;
    if (extracting && o.ShowComment && !main.comment.empty()) ShowArchiveComment(main.comment);
}

// One selected member of a listing: its line (unless the enumeration
// callback hides it), and on to the next member.
void ListMember(MemberSource& src, const MemberView& m, PatternEntry& entry, const ListingLayout& layout,
                ListingTotals& totals) {
    CommandContext& cmd = Command();
    const bool comments = Options().ShowComment != 0;
    bool show = true;
    if (EnumMembersActive()) {
        std::string dest;
        show = AskEnumMembers(ENUM_OP_LIST, ToNotify(m, std::string()), dest);
    }
    if (Room()) Say(ListingEntry(m, layout, cmd.memberCounter, comments, totals, show));
    else ListingEntry(m, layout, cmd.memberCounter, comments, totals, false);
    cmd.processedCount++;
    entry.used = true;
    src.Skip();
}

// The last lines of a listing: the totals, and a warning when the folder
// of the last selected member lacks the room its size needs.
void ListingEnd(const ListingLayout& layout, const ListingTotals& totals) {
    const CommandContext& cmd = Command();
    const CommandOptions& o = Options();
    Say(ListingFooter(layout, totals));
    if (!o.DiskSpaceCheck) return;
    std::string dir = cmd.lastMatchedBaseDir ? *cmd.lastMatchedBaseDir : std::string(".");
    auto free = FreeSpaceIn(dir);
    uint64_t need = DiskSpaceNeed(o, cmd.lastOriginalSize);
    if (free && *free > 0 && *free < need) Say(Text(Msg::DiskOverflow, static_cast<unsigned long>(need - *free), LE()));
}

}  // namespace

int execute_cmd(const std::string& archivePath) {
    CommandContext& cmd = Command();
    CommandOptions& o = Options();
    const CommandKind c = CurrentCommand();
    cmd.processedCount = 0;
    cmd.memberCounter = 0;
    cmd.totalSize = 0;
    cmd.harmlessSkips = 0;
    const bool writesData = c == CommandKind::Extract || c == CommandKind::ExtractPaths ||
                            c == CommandKind::Print || c == CommandKind::ToMemory;
    if (o.TotalBar && writesData) CountingPass(archivePath);

    SourceGuard g;
    MemberSource& src = *g.src;
    src.Open(archivePath, "execute_cmd");
    const MainHeaderView& main = src.Main();
    const std::string created = FullDate(main.createTime);
    ArchiveBanner(archivePath, main, created, c);
    const bool listing = c == CommandKind::List || c == CommandKind::ListVerbose;
    ListingLayout layout{o.ShortListing != 0, c == CommandKind::ListVerbose, LE()};
    ListingTotals totals;
    totals.lastDate = created;
    if (listing) Say(ListingHeader(layout));
    if (ProgressShown()) {
        ProgressArchive(archivePath);
        if (o.TotalBar) ProgressSetArchiveTotal(cmd.countedTotal);
    }
    if (NotifyActive()) NotifyArchiveBegin(archivePath);

    MemberView m;
    while (src.Next(m)) {
        cmd.memberCounter++;
        cmd.lastHeaderContinues = (m.flags & MEMBER_FLAG_VOLUME) != 0;
        cmd.lastOriginalSize = m.originalSize;
        PatternEntry* entry = nullptr;
        if (!Selected(m, entry)) {
            src.Skip();
        } else if (listing) {
            ListMember(src, m, *entry, layout, totals);
            cmd.totalSize += m.originalSize;
        } else {
            entry->used = true;
            if (SupportCheck(src, m)) {
                ExtractMember(src, m, entry, o, cmd);
                cmd.processedCount++;
            }
            cmd.totalSize += m.originalSize;
        }
        Pump();
    }
    cmd.previousSkippedContinued = src.LastSkippedContinues();
    cmd.failedMembers += cmd.errorCount - cmd.harmlessSkips;
    if (ExtractsOrTests(c)) {
        for (const PatternEntry& e : cmd.include.entries)
            if (!e.used) cmd.errorCount++;
    }
    if (listing) ListingEnd(layout, totals);
    else Say(Text(Msg::FileCount, cmd.processedCount, LE()));
    src.Close();
    int result = 0;
    if (o.ReturnErrorCount && ExtractsOrTests(c)) result = cmd.errorCount;
    if (cmd.errorCount > 0) {
        State().LastSystemError = 0;
        Say(Text(Msg::FoundErrors, LE(), cmd.errorCount, LE()));
    }
    if (!listing) Output().flush();
    return result;
}

int getstyle(const std::string& archivePath, int mode) {
    CommandContext& cmd = Command();
    SourceGuard g;
    MemberSource& src = *g.src;
    cmd.checkHeaders = 0;
    try {
        src.Open(archivePath, "getstyle");
    } catch (const FatalError& e) {
        // An archive that cannot be opened is a plain result here; a file
        // without a main header is "Must specify a ARJ archive.".
        if (e.code() == ERROR_ARC_FILE_OPEN) return ERROR_ARC_FILE_OPEN;
        if (e.code() == ERROR_FILE_STYLE && e.operation() == "getstyle") Fatal(ERROR_NOT_ARC_FILE, "getstyle");
        throw;
    }
    MemberView m;
    while ((mode != 0 || cmd.checkHeaders < 3) && src.Next(m)) {
        cmd.checkHeaders++;
        if (mode != 2) {
            src.Skip();
            continue;
        }
        if (UnsupportedReason(m) != Unsupported::None) {
            src.Skip();
            cmd.errorCount++;
            continue;
        }
        class NullSink final : public DecodeOutput {
        public:
            void Write(const uint8_t*, size_t) override {}
        } sink;
        DecodeRequest req = DecodeRequestFor(m);
        src.PositionAtData();
        DecodeResult r = DecodeMember(src.Data(), req, sink);
        if (Crc32Final(r.crcRegister) != m.crc) cmd.errorCount++;
    }
    src.Close();
    return 0;
}

}  // namespace kelt
