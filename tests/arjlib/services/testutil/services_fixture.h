#pragma once
// Shared set-up of the services tests: a fresh temporary folder, a registry
// file inside it, and a scripted user interface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frame/state.h"
#include "qor/platform/ui.h"

namespace kelt::testing {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(QOR_TEST_TMP);
        std::string tmpl = std::string(QOR_TEST_TMP) + "/services-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        setenv("QOR_REGISTRY", (dir_ + "/registry.ini").c_str(), 1);
        ui_ = std::make_shared<qor::platform::ScriptedUi>();
        previousUi_ = qor::platform::InstallUi(ui_);
        State().Options.Reset();
        State().ClearErrors();
    }
    void TearDown() override {
        qor::platform::InstallUi(previousUi_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A path inside the test folder, with '\' separators as the engine keeps them.
    std::string Path(const std::string& name) const {
        std::string p = dir_ + "/" + name;
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    std::string NativePath(const std::string& name) const { return dir_ + "/" + name; }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(NativePath(name), std::ios::binary) << bytes;
    }

    std::string dir_;
    std::shared_ptr<qor::platform::ScriptedUi> ui_;
    std::shared_ptr<qor::platform::UiService> previousUi_;
};

}  // namespace kelt::testing
