// kelt: runs one command of the ARJ library from a shell.
//
//   kelt x archive.arj dest/     extract with paths into dest/
//   kelt l archive.arj           list
//   kelt t archive.arj           test
//
// The arguments are joined into one command line (an argument holding a
// blank is quoted), the library is loaded from somelibs/ beside this
// program, and its output text is printed. Exit status 0 on success, 1
// otherwise (the result code is printed then).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "qor/platform/process.h"
#include "qor/platform/ui.h"

namespace {

using KeltProc = int (*)(uintptr_t, const char*, char*, uint32_t);

constexpr uint32_t kOutputSize = 8u << 20;

// The console backend for questions and message boxes; the progress window
// stays silent so that a shell sees only the library's output text.
class KeltUi final : public qor::platform::UiService {
public:
    KeltUi() : console_(qor::platform::MakeConsoleUi()) {}
    int messageBox(const qor::platform::MessageBoxRequest& r) override { return console_->messageBox(r); }
    qor::platform::DialogResult dialog(const qor::platform::DialogRequest& r) override { return console_->dialog(r); }
    std::unique_ptr<qor::platform::ProgressWindow> progress(const qor::platform::ProgressRequest&) override {
        return std::make_unique<SilentProgress>();
    }
    std::optional<std::string> openFile(const qor::platform::FileChooserRequest& r) override {
        return console_->openFile(r);
    }
    std::optional<std::string> saveFile(const qor::platform::FileChooserRequest& r) override {
        return console_->saveFile(r);
    }
    std::optional<std::string> chooseFolder(const qor::platform::FolderChooserRequest& r) override {
        return console_->chooseFolder(r);
    }
    void pump() override { console_->pump(); }
    void beep(unsigned type) override { console_->beep(type); }
    bool interactive() const override { return console_->interactive(); }

private:
    class SilentProgress final : public qor::platform::ProgressWindow {
    public:
        void setField(int, const std::string&) override {}
        void setPermille(int) override {}
        bool cancelled() const override { return false; }
        void close() override {}
    };
    std::shared_ptr<qor::platform::UiService> console_;
};

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!line.empty()) line.push_back(' ');
        bool quote = a.empty() || a.find_first_of(" \t") != std::string::npos;
        if (quote) line.push_back('"');
        line += a;
        if (quote) line.push_back('"');
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: kelt COMMAND ARCHIVE [DESTINATION/] [PATTERNS...] [-SWITCHES]\n"
                     "  kelt x archive.arj dest/    extract with paths\n"
                     "  kelt e archive.arj dest/    extract without paths\n"
                     "  kelt l archive.arj          list (lv: long layout)\n"
                     "  kelt t archive.arj          test\n");
        return 1;
    }
    qor::platform::InstallUi(std::make_shared<KeltUi>());
    qor::platform::LibraryHandle lib = qor::platform::LoadLibrary("somelibs\\Kelt32J.DLL");
    if (!lib) {
        std::fprintf(stderr, "kelt: cannot load somelibs/Kelt32J.DLL: %s\n",
                     qor::platform::LastLibraryError().c_str());
        return 1;
    }
    auto kelt = reinterpret_cast<KeltProc>(qor::platform::GetProcAddress(lib, "Kelt"));
    if (!kelt) {
        std::fprintf(stderr, "kelt: the library has no entry point Kelt\n");
        return 1;
    }
    const std::string line = JoinArguments(argc, argv);
    // Left uninitialised: only the pages the library writes become resident.
    std::unique_ptr<char[]> output(new char[kOutputSize]);
    output[0] = '\0';
    const int rc = kelt(0, line.c_str(), output.get(), kOutputSize);
    std::fputs(output.get(), stdout);
    std::fflush(stdout);
    if (rc != 0) {
        std::fprintf(stderr, "kelt: result %d (0x%04X)\n", rc, static_cast<unsigned>(rc));
        return 1;
    }
    return 0;
}
