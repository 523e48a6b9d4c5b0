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
        // One folder per test, so that tests run in parallel never share a
        // registry file.
        dir_ = fs::path(QOR_TEST_TMP) / "arj_api" / "version_list" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        registry_ = dir_ / "registry.ini";
        setenv("QOR_REGISTRY", registry_.c_str(), 1);
    }
    void TearDown() override { unsetenv("QOR_REGISTRY"); }

    // Runs a host program (VERHOST or GV), which loads the library by path
    // and prints KeltGetVersion, or runs a command and prints its result and
    // output; it reads the same registry file.
    static std::string RunHost(const char* host, const std::string& command = "") {
        std::string line = std::string("'") + host + "' '" + QOR_BIN_DIR + "/somelibs/Kelt32J.DLL'";
        if (!command.empty()) line += " '" + command + "'";
        line += " </dev/null";
        FILE* pipe = popen(line.c_str(), "r");
        if (!pipe) return "popen failed";
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        int status = pclose(pipe);
        return status == 0 ? text : "host failed: " + text;
    }
    int VersionSeenByHost() {
        std::string text = RunHost(QOR_VERSION_HOST);
        int version = -1;
        return std::sscanf(text.c_str(), "%d", &version) == 1 ? version : -1;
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

TEST_F(VersionList, ErrorLinesEndInLineFeedsOnlyForOldLogPrograms) {
    const std::string command = "l " + (dir_ / "missing.arj").string();
    const std::string expected = "(on KeltMain : 2) : '";
    std::string modern = RunHost(QOR_VERSION_HOST, command);
    EXPECT_NE(modern.find("\\r\\nA ARJ Archive not found. " + expected), std::string::npos) << modern;
    std::string old = RunHost(QOR_GV_HOST, command);
    EXPECT_NE(old.find("\\nA ARJ Archive not found. " + expected), std::string::npos) << old;
    EXPECT_EQ(old.find("\\r"), std::string::npos) << old;
    // A name stored in the old-log list makes VERHOST an old-log program too.
    ASSERT_TRUE(reg::SetString("Software\\DazoduruZoz\\KELT32\\UseOldLogList", "0", "verhost"));
    std::string listed = RunHost(QOR_VERSION_HOST, command);
    EXPECT_EQ(listed.find("\\r"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\\nA ARJ Archive not found."), std::string::npos) << listed;
}

}  // namespace
