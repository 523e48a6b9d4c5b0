// .vesklib archives: the input is an archive, opened through the archive
// manager (container, central directory), and every member with at most
// eight blocks extracted into a scratch folder (arithmetic decoding, block
// expansion, CRC). Checked: the sanitizers, the file guard (a stored name
// never leads out of the destination), each block's output within the
// work buffers' limit, and every failure one of the reader's exceptions.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bwt/archive_manager.h"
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
    kelt_fuzz::GuardEnd();
    return 0;
}
