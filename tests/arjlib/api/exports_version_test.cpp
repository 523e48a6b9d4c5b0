// KeltGetVersion as different host programs see it: the version list of the
// registry names programs by their upper-case base name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "qor/platform/registry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = qor::platform::registry;

constexpr const char* kKelt32 = "Software\\DazoduruZoz\\KELT32";
constexpr const char* kVersion = "Software\\DazoduruZoz\\KELT32\\Version";

class VersionList : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(QOR_TEST_TMP) / "arj_api" / "version_list";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        registry_ = dir_ / "registry.ini";
        setenv("QOR_REGISTRY", registry_.c_str(), 1);
    }
    void TearDown() override { unsetenv("QOR_REGISTRY"); }

    // Runs the VERHOST program, which loads the library by path and prints
    // KeltGetVersion; it reads the same registry file.
    int VersionSeenByHost() {
        std::string command = std::string("'") + QOR_VERSION_HOST + "' '" + QOR_BIN_DIR + "/somelibs/Kelt32J.DLL'";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        int version = -1;
        if (std::fscanf(pipe, "%d", &version) != 1) version = -1;
        int status = pclose(pipe);
        return status == 0 ? version : -1;
    }

    fs::path dir_, registry_;
};

TEST_F(VersionList, WithoutStoredSettingsTheVersionIs104) { EXPECT_EQ(VersionSeenByHost(), 104); }

TEST_F(VersionList, ListedHostGetsItsNumberOthersTheStoredVersion) {
    ASSERT_TRUE(reg::SetDword(kKelt32, "Kelt32Version", 150));
    ASSERT_TRUE(reg::SetString(kVersion, "0", "SOMEHOST,90"));
    EXPECT_EQ(VersionSeenByHost(), 150);
    // Stored in lower case, upper-cased when read.
    ASSERT_TRUE(reg::SetString(kVersion, "7", "verhost, 321"));
    EXPECT_EQ(VersionSeenByHost(), 321);
    // An entry with number 0 is empty and does not hide a later one.
    ASSERT_TRUE(reg::SetString(kVersion, "2", "VERHOST,0"));
    ASSERT_TRUE(reg::SetString(kVersion, "5", "VERHOST.EXE,77"));  // the name stops at 8 bytes
    EXPECT_EQ(VersionSeenByHost(), 321);
}

}  // namespace
