// ZIP archives through the engine: the input is written as an archive,
// its directory read (end record search, ZIP64 records, the recovery scan)
// and every entry that declares at most 1 MiB extracted with its folders
// into a fresh folder, with the password "pw" and existing files replaced.
// The last byte picks how a file without an end record is taken and how
// names are converted. Checked besides crashes and sanitizer reports: the
// file guard stops any change outside the destination before it happens
// (a stored name that leads out), questions stay bounded, and nothing is
// left in the scratch folder but the archive and the destination.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/file_guard.h"
#include "host/finding.h"
#include "host/fuzz_ui.h"
#include "qor/platform/exception.h"
#include "zip/zip_engine.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kLargestExtracted = 1u << 20;

struct Scratch {
    fs::path root, archive, dest;
    std::shared_ptr<kelt_fuzz::FuzzUi> ui = std::make_shared<kelt_fuzz::FuzzUi>();
    Scratch() {
        const char* tmp = getenv("TMPDIR");
        root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("zip-fuzz-" + std::to_string(getpid()));
        fs::create_directories(root);
        root = fs::canonical(root);
        archive = root / "in.zip";
        dest = root / "out";
        qor::platform::InstallUi(ui);
        kelt_fuzz::GuardAllow({dest.string()});
        kelt_fuzz::BeforeFinding([] {});
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Scratch& S() {
    static Scratch s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& s = S();
    std::ofstream(s.archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::error_code ec;
    fs::remove_all(s.dest, ec);
    fs::create_directories(s.dest);
    s.ui->reset(64 + size / 8, nullptr);

    const uint8_t mode = size ? data[size - 1] : 0;
    qor::zip::TZipEngine engine;
    engine.SetZipName(s.archive.string());
    engine.SetDestDir(s.dest.string());
    engine.RecreateDirs = true;
    engine.OverwriteMode = qor::zip::TOverwriteMode::Always;
    engine.Password = "pw";
    engine.IncompleteZipMode = static_cast<qor::zip::TIncompleteZipMode>(mode % 3);
    engine.OEMConvert = static_cast<qor::zip::OemConvert>((mode / 3) % 3);
    kelt_fuzz::GuardBegin("ZIP engine");
    try {
        engine.ReadDirectory();
        for (int i = 0; i < engine.Count(); ++i) {
            if (engine.Entry(i).uncompressedSize > kLargestExtracted) continue;
            try {
                engine.ExtractEntry(i);
            } catch (const qor::platform::Exception&) {
                // an entry's failure ends that entry; the next is tried
            }
        }
        if (engine.Count() > 0) engine.EntryName(0);
    } catch (const qor::platform::Exception&) {
    }
    kelt_fuzz::GuardEnd();

    for (const auto& item : fs::directory_iterator(s.root))
        if (item.path() != s.archive && item.path() != s.dest)
            kelt_fuzz::Finding("left behind in the scratch folder: %s", item.path().c_str());
    return 0;
}
