#pragma once
// Runs one command line through KeltMain inside a call frame, as the
// command entry does, with the scripted user interface installed and an
// empty registry, and hands back the result and the output text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "engine/questions.h"
#include "frame/call_frame.h"
#include "frame/output_text.h"
#include "testutil/text_lines.h"
#include "qor/platform/ui.h"
#include "services/services_setup.h"

namespace kelt::testutil {

struct CommandRun {
    int rc = 0;
    std::string text;
};

// Installs the services once, with the settings of an empty registry.
inline void PrepareLibrary() {
    static const bool done = [] {
        std::filesystem::path reg = std::filesystem::path(QOR_TEST_TMP) / "engine-empty-registry.ini";
        std::filesystem::create_directories(reg.parent_path());
        std::filesystem::remove(reg);
        setenv("QOR_REGISTRY", reg.c_str(), 1);
        InstallServices();
        return true;
    }();
    (void)done;
}

// A scripted user interface for the duration of a test.
struct ScriptedUiScope {
    std::shared_ptr<qor::platform::ScriptedUi> ui = std::make_shared<qor::platform::ScriptedUi>();
    std::shared_ptr<qor::platform::UiService> previous;
    ScriptedUiScope() { previous = qor::platform::InstallUi(ui); }
    ~ScriptedUiScope() { qor::platform::InstallUi(previous); }
};

inline CommandRun RunCommand(const std::string& line, size_t outputSize = 1 << 20) {
    PrepareLibrary();
    ResetQuestions();
    std::vector<char> out(outputSize + 1, '\0');
    CommandRun r;
    {
        CallFrame frame;
        r.rc = frame.enter(0);
        if (r.rc != 0) return r;
        Output().clear();
        Output().setDestination(out.data(), outputSize);
        r.rc = frame.run([&] { return KeltMain(line.c_str()); });
    }
    r.text = std::string(out.data());
    return r;
}

using text_lines::Lines;

}  // namespace kelt::testutil
