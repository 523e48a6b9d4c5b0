// qorunpack: the unpacker. Without arguments it shows its window; with
// ARCHIVE DEST it runs the same flow with those two choices; --console puts
// every message on the terminal and needs no display, and there Ctrl-C
// stops the extraction as Cancel does (exit status 130).
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/dispatcher.h"
#include "core/engines.h"
#include "core/temp_dir.h"
#include "core/unpack_flow.h"
#include "console/command_line.h"
#include "console/exit_status.h"
#include "qor/platform/break_signal.h"
#include "qor/platform/codepage.h"
#include "qor/platform/fs.h"
#include "qor/platform/ui.h"
#include "qor/platform/window.h"
#include "qor_form.h"
#include "qt_ui.h"

namespace {

const char kUsage[] =
    "Usage: qorunpack [--console] [ARCHIVE DEST]\n"
    "Extracts the first member of an archive into a folder, with the engine\n"
    "that suits the archive's extension (.arj .zip .cab .vesklib .rar .7z ...).\n"
    "\n"
    "  (no arguments)         the window: pick the archive and the folder\n"
    "  ARCHIVE DEST           the same without the two dialogs\n"
    "  --console ARCHIVE DEST every message on the terminal, no display needed\n"
    "  -h, --help             this text\n"
    "\n"
    "Exit status: 0 when the member was extracted, 1 when not, 2 for wrong\n"
    "arguments, 130 when Ctrl-C stopped the extraction (--console).\n";

constexpr qor::tools::Tool kQorunpack{"qorunpack", kUsage};

// The flow without dialogs; the exit code says whether a member came out.
int RunFromCommandLine(qor::Engines& engines, const std::string& archive, const std::string& dest) {
    const qor::platform::HWND owner = qor::platform::CreatePlatformWindow(
        [](qor::platform::HWND, uint32_t, qor::platform::WPARAM, qor::platform::LPARAM)
            -> qor::platform::LRESULT { return 0; });
    int code = qor::tools::kExitFailures;
    try {
        code = qor::RunUnpack(engines, owner, archive, dest) == qor::FlowOutcome::Unpacked ? qor::tools::kExitOk
                                                                                          : qor::tools::kExitFailures;
    } catch (const std::exception& error) {
        qor::ShowMessage(error.what(), qor::platform::MB_ICONSTOP);
    }
    qor::platform::DestroyWindow(owner);
    return code;
}

bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const qor::tools::Arguments args = qor::tools::ReadArguments(argc, argv, {{"--console", false}});
    if (args.help) return qor::tools::ShowHelp(kQorunpack);
    if (!args.error.empty()) return qor::tools::WrongCommandLine(kQorunpack, args.error);
    bool console = args.options.count("--console") > 0;
    std::vector<std::string> positional = args.operands;
    if (positional.size() != 0 && positional.size() != 2)
        return qor::tools::WrongCommandLine(kQorunpack, "ARCHIVE and DEST go together");
    if (console && positional.empty()) return qor::tools::WrongCommandLine(kQorunpack, "--console needs ARCHIVE DEST");
    // Full paths, as the dialogs give them: an engine may make another folder
    // current while it works, and relative paths must keep meaning what the
    // user meant where the program started.
    for (std::string& path : positional) path = qor::platform::GetFullPathName(path);
    if (!console && !HaveDisplay()) {
        // The window needs a display; the command-line form does not.
        if (positional.empty()) {
            std::fprintf(stderr, "qorunpack: no display for the window; use --console ARCHIVE DEST\n");
            return qor::tools::kExitError;
        }
        console = true;
    }

    // The unpacker speaks Russian and expects archives made on Russian
    // systems: without a locale that says otherwise, member names are read
    // in the Cyrillic OEM code page.
    qor::platform::SetFallbackOEMCP(866);
    qor::SetTempDir(qor::GetTempDirectory());
    int code = 0;
    if (console) {
        qor::platform::InstallUi(qor::platform::MakeConsoleUi());
        // Ctrl-C stops an extraction as its Cancel button does.
        qor::platform::CatchBreakSignal();
        qor::Engines engines = qor::DefaultEngines();
        code = RunFromCommandLine(engines, positional[0], positional[1]);
        if (qor::platform::BreakSignaled()) code = qor::tools::kExitInterrupted;
    } else {
        QApplication app(argc, argv);
        qor::platform::InstallUi(std::make_shared<qor::QtUi>());
        qor::Engines engines = qor::DefaultEngines();
        if (positional.size() == 2) {
            code = RunFromCommandLine(engines, positional[0], positional[1]);
        } else {
            qor::Tqorform form(engines);
            form.show();
            code = app.exec();
        }
        // No Qt window may outlive the application object.
        qor::platform::InstallUi(qor::platform::MakeConsoleUi());
    }
    qor::SetTempDir({});
    return code;
}
