#pragma once
// Drives the test doubles of fake_outside/: a scratch folder with a
// destination below it, fake archives written there, and the log the
// doubles append to.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "unpacker/shell/testutil/scratch.h"

namespace qor::testutil {

class FakeOutside : public ::testing::Test {
public:
    // A test double's path in the build.
    static std::string Double(const std::string& file) { return std::string(FAKE_OUTSIDE_DIR) + "/" + file; }
    // Whether the library at `path` is loaded in this process.
    static bool StillLoaded(const std::string& path) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    }

protected:
    void SetUp() override {
        dir = MakeScratchDir();
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directories(dir + "/out");
        dest = dir + "/out\\";
        log = dir + "/calls.log";
        setenv("FAKE_OUTSIDE_LOG", log.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("FAKE_OUTSIDE_LOG");
        std::filesystem::remove_all(dir);
    }
    // A fake archive: one member name or directive per line.
    std::string Archive(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        WriteFile(dir + "/" + name, text);
        return dir + "/" + name;
    }
    std::vector<std::string> Calls() { return ReadLines(log); }
    void ClearCalls() { std::filesystem::remove(log); }

    std::string dir, dest, log;
};

}  // namespace qor::testutil
