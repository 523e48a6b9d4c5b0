/*
 * Wraps an ArchiveSession as the MemberSource that MakeMemberSource returns. Open must run first:
 * it opens the archive stream, copies the main header with its times converted to UTC, and resets
 * the header count. Next then copies each member header from the reader into the caller's
 * MemberView and counts it. The skip and positioning calls move the reader over that member's
 * data.
 */
#include "engine/member_source.h"

#include "engine/archive_session.h"
#include "frame/state.h"
#include "qor/platform/dostime.h"
#include "services/settings.h"

namespace kelt {
namespace {

// A zero stamp or a failed conversion passes through unchanged, so an unset time stays zero.
uint64_t LocalToUtc(uint64_t local) {
    qor::platform::FileTime utc = 0;
    if (local == 0 || !qor::platform::LocalFileTimeToFileTime(local, utc)) return local;
    return utc;
}

// The format reader behind the pipeline's interface.
class SessionSource final : public MemberSource {
public:
    void Open(const std::string& archivePath, const char* operation) override {
        const CommandOptions& o = Options();
        ArchiveOpenOptions opts;
        opts.clampTime = o.ClampTime != 0;
        // The archive check reads the archive itself and writes no index.
        const bool check = o.Command == CommandKind::Check;
        opts.useIndex = !check;
        // Outside a check, the index is written when the command option is set or the
        // CauseIndexUse setting is 1.
        opts.writeIndex = !check && (o.WriteIndex != 0 || CurrentSettings().CauseIndexUse == 1);
        session_.OpenArchiveStream(archivePath, opts, operation);
        const MainHeader& h = session_.reader().mainHeader();
        main_.archiverVersion = h.archiverVersion;
        main_.flags = h.flags;
        main_.createTime = LocalToUtc(h.createTime);
        main_.modifyTime = LocalToUtc(h.modifyTime);
        main_.comment = h.comment;
        main_.hasPrefix = session_.reader().HasPrefix();
        headers_ = 0;
    }
    const MainHeaderView& Main() const override { return main_; }
    bool Next(MemberView& member) override {
        FormatReader& r = session_.reader();
        if (!r.read_header(false)) return false;
        ++headers_;
        member = static_cast<const MemberView&>(r.member());
        return true;
    }
    void Skip() override { session_.reader().skip(); }
    void PositionAtData() override {
        if (session_.reader().HeadersFromIndex()) session_.reader().SeekToMemberData();
    }
    void SkipRest() override {
        FormatReader& r = session_.reader();
        // Headers read from an index leave nothing to skip here; otherwise the stream seeks back
        // to the data start and the reader skips the whole member.
        if (r.HeadersFromIndex()) return;
        r.SeekToMemberData();
        r.skip();
    }
    bool LastSkippedContinues() const override {
        return session_.IsOpen() && const_cast<ArchiveSession&>(session_).reader().SkippedContinues();
    }
    ArchiveStream& Data() override { return session_.archive(); }
    int HeadersRead() const override { return headers_; }
    void Close() override { session_.Close(); }

private:
    ArchiveSession session_;
    MainHeaderView main_;
    int headers_ = 0;
};

}  // namespace

std::unique_ptr<MemberSource> MakeMemberSource() { return std::make_unique<SessionSource>(); }

}  // namespace kelt
