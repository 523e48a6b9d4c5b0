// .vesklib archives: the input is an archive, opened through the archive
// manager (container, central directory), and every member with at most
// eight blocks extracted into a scratch folder (arithmetic decoding, block
// expansion, CRC). Checked: the sanitizers, the file guard (a stored name
// never leads out of the destination), each block's output within the
// work buffers' limit, and every failure one of the reader's exceptions.
// Then the same members once block by block and once expanded ahead on two
// worker threads, which must agree in bytes, CRC verdicts, messages and
// errors.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bwt/archive_manager.h"
#include "bwt/member_extents.h"
#include "bwt/parallel_expander.h"
#include "host/file_guard.h"
#include "host/finding.h"
#include "host/fuzz_ui.h"
#include "qor/platform/exception.h"
#include "qor/platform/process.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kMostBlocks = 8;

const fs::path& Scratch() {
    static const fs::path folder = [] {
        fs::path f = fs::path(qor::platform::GetTempPath()) / ("vesk-fuzz-" + std::to_string(getpid()));
        fs::create_directories(f);
        kelt_fuzz::GuardAllow({f.string()});
        return f;
    }();
    return folder;
}

kelt_fuzz::FuzzUi& Ui() {
    static const auto ui = [] {
        auto service = std::make_shared<kelt_fuzz::FuzzUi>();
        qor::platform::InstallUi(service);
        return service;
    }();
    return *ui;
}

// Every member of at most kMostBlocks blocks into `out`, block by block or
// ahead on two workers: what came out and what was said, as one text.
std::string ExpandAll(const fs::path& archive, const fs::path& out, bool ahead) {
    std::string trace;
    Ui().reset(64, &trace);
    try {
        qor::bwt::TArchiveFile file(archive.string(), true);
        qor::bwt::TExpander expander;
        auto& dir = *file.FCentralDir;
        std::unique_ptr<qor::bwt::TParallelExpander> parallel;
        if (ahead) {
            std::vector<qor::bwt::TBlockChain> chains;
            for (int i = 0; i < dir.Count(); ++i) chains.push_back({dir.Item(i).DataOffset, dir.Item(i).BlockCount});
            parallel = std::make_unique<qor::bwt::TParallelExpander>(file, expander, chains, 2);
            // The walk of the block headers that refuses members sharing blocks.
            qor::bwt::TClaimedRanges claimed;
            const auto extents = qor::bwt::ChainExtents(archive.string(), chains);
            for (size_t i = 0; i < extents.size(); ++i) {
                if (claimed.Claim(extents[i], static_cast<int>(i)) >= static_cast<int>(i))
                    kelt_fuzz::Finding("member %zu overlaps itself or a later member", i);
            }
        }
        for (int i = 0; i < dir.Count(); ++i) {
            const auto& header = dir.Item(i);
            if (header.BlockCount > kMostBlocks) continue;
            trace += "member " + std::to_string(i) + ":";
            try {
                qor::bwt::TFileStream output(out.string(), qor::bwt::fmCreate);
                if (!parallel && header.BlockCount > 0) file.SmartSeek(static_cast<int32_t>(header.DataOffset), 0);
                for (uint32_t b = 0; b < header.BlockCount; ++b) {
                    if (parallel) parallel->ExpandBlock(i, b, output);
                    else expander.ExpandBlock(file, output);
                    trace += (parallel ? parallel->BlockOk() : expander.BlockOk()) ? " ok" : " crc";
                }
            } catch (const qor::platform::Exception& e) {
                trace += std::string(" error ") + e.what();
            }
            std::ifstream in(out, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            trace += " " + std::to_string(bytes.size()) + " bytes " + std::to_string(std::hash<std::string>{}(bytes)) + "\n";
        }
    } catch (const qor::platform::Exception& e) {
        trace += std::string("open error ") + e.what();
    }
    Ui().reset(64, nullptr);
    return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path archive = Scratch() / "input.vesklib";
    const fs::path dest = Scratch() / "out";
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fs::remove_all(dest);
    fs::create_directories(dest);
    std::string record;
    Ui().reset(64, &record);
    qor::bwt::TArchiveManager manager;
    manager.ExtractPath = dest.string() + "/";
    kelt_fuzz::GuardBegin("vesklib");
    try {
        manager.Open(archive.string());
        auto& dir = *manager.FArchiveFile->FCentralDir;
        for (int i = 0; i < dir.Count(); ++i) {
            const auto& header = dir.Item(i);
            if (header.BlockCount > kMostBlocks) continue;
            try {
                manager.ExtractFile(header);
            } catch (const qor::platform::Exception&) {
            }
            std::error_code error;
            const auto written = fs::file_size(dest / header.MemberName, error);
            if (!error && written > uint64_t{header.BlockCount} * qor::bwt::TExpander::kMaxBlockLength)
                kelt_fuzz::Finding("member %d of %u blocks wrote %llu bytes", i, header.BlockCount,
                                   static_cast<unsigned long long>(written));
        }
        manager.Close();
    } catch (const qor::platform::Exception&) {
    }
    const std::string one = ExpandAll(archive, Scratch() / "one", false);
    const std::string two = ExpandAll(archive, Scratch() / "two", true);
    if (one != two)
        kelt_fuzz::Finding("blocks expanded ahead differ from block by block:\n%.2000s\n--- ahead:\n%.2000s", one.c_str(),
                           two.c_str());
    kelt_fuzz::GuardEnd();
    return 0;
}
