// vesklib unpack: every member into the destination folder, one line per
// member as it is written.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bwt/archive_file.h"
#include "bwt/expander.h"
#include "bwt/member_extents.h"
#include "bwt/parallel_expander.h"
#include "commands.h"
#include "qor/platform/break_signal.h"
#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"
#include "qor/platform/member_path.h"

namespace vesklib_tool {

namespace {

// The stored time and attributes, set on the open file.
void SetStamp(qor::platform::File& file, uint32_t dos, uint32_t attributes) {
    int64_t seconds = 0;
    if (qor::platform::DosDateTimeToUnix(dos, seconds)) {
        qor::platform::FileTimes times;
        times.write = times.access = qor::platform::UnixToFileTime(seconds);
        file.setTimes(times);
    }
    file.setAttributes(attributes);
}

// The member's file, created anew; a read-only file of that name is
// replaced as well (looked at only when creating fails).
std::unique_ptr<qor::bwt::TFileStream> Create(const std::string& target) {
    try {
        return std::make_unique<qor::bwt::TFileStream>(target, qor::bwt::fmCreate);
    } catch (const qor::platform::Exception&) {
        if (!qor::platform::FileExists(target)) throw;
    }
    qor::platform::SetFileAttributes(target, qor::platform::FILE_ATTRIBUTE_ARCHIVE);
    return std::make_unique<qor::bwt::TFileStream>(target, qor::bwt::fmCreate);
}

// Where a member lands, or nothing when its name names no file inside
// the destination.
std::optional<std::string> Target(const std::string& destination, const std::string& memberName) {
    auto target = qor::platform::JoinInsideDestination(destination, memberName);
    if (target && target->back() == '\\') target.reset();
    return target;
}

}  // namespace

int Unpack(const std::string& archive, const std::string& destination, int threads) {
    if (!qor::tools::MakeDestination(kVesklib, destination)) return kExitError;
    int failures = 0;
    int damaged = 0;
    std::string unfinished;
    // A member that fails: its file goes, the other members still come.
    auto fail = [&](const std::string& target, const std::string& why) {
        qor::platform::DeleteFile(target);
        unfinished.clear();
        std::fprintf(stderr, "vesklib: %s: %s\n", Shown(target).c_str(), why.c_str());
    };
    try {
        qor::bwt::TArchiveFile file(archive, true);
        qor::bwt::TExpander expander;
        expander.MessageCaption = "vesklib";
        const int count = file.FCentralDir->Count();
        std::vector<qor::bwt::TBlockChain> chains;
        for (int m = 0; m < count; ++m) {
            const qor::bwt::TCentralFileHeader& record = file.FCentralDir->Item(m);
            chains.push_back({record.DataOffset, record.BlockCount});
        }
        // Each member's blocks are its own: a member whose blocks overlap
        // those of a member before it is refused, and not read ahead.
        const std::vector<qor::bwt::TByteRange> extents = qor::bwt::ChainExtents(archive, chains);
        std::vector<int> overlapped(static_cast<size_t>(count), -1);
        qor::bwt::TClaimedRanges claimed;
        for (int m = 0; m < count; ++m) {
            if (!Target(destination, file.FCentralDir->Item(m).MemberName)) continue;
            overlapped[m] = claimed.Claim(extents[m], m);
            if (overlapped[m] >= 0) chains[m].BlockCount = 0;
        }
        // With more than one thread, blocks are expanded ahead on workers.
        qor::bwt::TParallelExpander blocks(file, expander, chains, threads);
        for (int m = 0; m < count; ++m) {
            const qor::bwt::TCentralFileHeader& record = file.FCentralDir->Item(m);
            const auto target = Target(destination, record.MemberName);
            if (!target) {
                std::fprintf(stderr, "vesklib: %s: the name leads outside %s, skipped\n", record.MemberName.c_str(),
                             Shown(destination).c_str());
                ++failures;
                continue;
            }
            if (overlapped[m] >= 0) {
                std::fprintf(stderr, "vesklib: %s: its data overlaps that of %s, skipped\n", record.MemberName.c_str(),
                             file.FCentralDir->Item(overlapped[m]).MemberName.c_str());
                ++failures;
                continue;
            }
            std::unique_ptr<qor::bwt::TFileStream> output;
            try {
                output = Create(*target);
            } catch (const qor::platform::Exception& e) {
                std::fprintf(stderr, "vesklib: %s: %s, skipped\n", Shown(*target).c_str(), e.what());
                ++failures;
                continue;
            }
            unfinished = *target;
            bool ok = true;
            try {
                for (uint32_t i = 0; i < record.BlockCount; ++i) {
                    if (qor::platform::BreakSignaled()) break;
                    blocks.ExpandBlock(m, i, *output);
                    ok = ok && blocks.BlockOk();
                    // Blocks that end short of where their headers say lead
                    // elsewhere than the extent claimed above.
                    if (blocks.Position() > extents[m].End) throw qor::bwt::ESignatureWrong();
                }
            } catch (const qor::bwt::EWriteError& e) {
                output.reset();
                fail(*target, e.what());
                ++failures;
                continue;
            } catch (const std::exception& e) {
                // A damaged block ends its member.
                output.reset();
                fail(*target, e.what());
                ++damaged;
                continue;
            }
            if (ok && !qor::platform::BreakSignaled()) SetStamp(output->Handle(), record.FileTime, record.FileAttr);
            output.reset();
            if (qor::platform::BreakSignaled()) break;
            if (!ok) {
                fail(*target, "CRC does not match!");
                ++failures;
                continue;
            }
            unfinished.clear();
            std::printf("%s\n", Shown(*target).c_str());
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vesklib: %s: %s\n", Shown(archive).c_str(), e.what());
        return kExitError;
    }
    if (qor::platform::BreakSignaled()) return qor::tools::Interrupted(kVesklib, unfinished);
    if (damaged) return kExitError;
    return failures ? kExitFailures : kExitOk;
}

}  // namespace vesklib_tool
