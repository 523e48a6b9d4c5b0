#pragma once
// Small helpers for the unpacker tests: a fresh folder under the build's
// test area, whole-file reads and writes, and the scripted user interface.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "qor/platform/ui.h"

namespace qor::testutil {

inline std::string MakeScratchDir() {
    std::filesystem::create_directories(QOR_TEST_TMP);
    std::string pattern = std::string(QOR_TEST_TMP) + "/unpack.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return {};
    return buffer.data();
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline void MakeReadOnly(const std::string& path) { chmod(path.c_str(), 0444); }

// Installs a scripted user interface for the test's lifetime.
class ScriptedUiScope {
public:
    ScriptedUiScope() : ui_(std::make_shared<platform::ScriptedUi>()) { previous_ = platform::InstallUi(ui_); }
    ~ScriptedUiScope() { platform::InstallUi(previous_); }
    platform::ScriptedUi& ui() { return *ui_; }

    // Texts (and captions) of the message boxes shown so far, in order.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& e : ui_->events())
            if (e.kind == platform::ScriptedEvent::MessageBox) texts.push_back(e.text);
        return texts;
    }
    std::vector<std::string> boxCaptions() const {
        std::vector<std::string> captions;
        for (const auto& e : ui_->events())
            if (e.kind == platform::ScriptedEvent::MessageBox) captions.push_back(e.title);
        return captions;
    }

private:
    std::shared_ptr<platform::ScriptedUi> ui_;
    std::shared_ptr<platform::UiService> previous_;
};

}  // namespace qor::testutil
