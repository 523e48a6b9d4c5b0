#pragma once
// A clean library state for each test: load-time defaults, a registry file
// of its own under the test folder, and the scripted user interface that
// records every message box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/alloc.h"
#include "frame/library.h"
#include "frame/output_text.h"
#include "frame/settings_source.h"
#include "frame/state.h"
#include "qor/platform/ui.h"

namespace kelt::testutil {

inline std::string TestTempDir(const std::string& leaf) {
    std::filesystem::path dir = std::filesystem::path(QOR_TEST_TMP) / "arj_frame" / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = TestTempDir(std::string(info->test_suite_name()) + "_" + info->name());
        setenv("QOR_REGISTRY", (dir_ + "/registry.ini").c_str(), 1);
        ui_ = std::make_shared<qor::platform::ScriptedUi>();
        previousUi_ = qor::platform::InstallUi(ui_);
        InstallSettings(MakeRegistrySettings());
        LibraryUnload();
        LibraryLoad();
        State().CurrentLanguage = Language::English;
        SetOutputLog({});
    }
    void TearDown() override {
        SetAllocationFailureAfter(-1);
        Output().release();
        LibraryUnload();
        qor::platform::InstallUi(previousUi_);
        unsetenv("QOR_REGISTRY");
    }

    std::string dir_;
    std::shared_ptr<qor::platform::ScriptedUi> ui_;
    std::shared_ptr<qor::platform::UiService> previousUi_;
};

}  // namespace kelt::testutil
