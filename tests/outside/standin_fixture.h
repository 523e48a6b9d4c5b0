#pragma once
// Shared setup of the stand-in tests: a scratch folder with a destination,
// the build's stand-in libraries bound under their bindings' profiles, and
// archivers run through the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bindings/archiver_binding.h"
#include "unpacker/shell/testutil/scratch.h"

namespace qor::outside::test {

namespace fs = std::filesystem;

inline bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline fs::path WildFixtures() { return fs::path(QOR_FIXTURES_DIR) / "wild"; }

class StandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testutil::MakeScratchDir();
        ASSERT_FALSE(dir_.empty());
        dest_ = dir_ + "/dest";
        fs::create_directories(dest_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // `profile` with its library taken from the build's somelibs.
    static bindings::ArchiverProfile Built(bindings::ArchiverProfile profile) {
        const std::string file = profile.libraryPath.substr(profile.libraryPath.find('\\') + 1);
        profile.libraryPath = (fs::path(QOR_BIN_DIR) / "somelibs" / file).string();
        return profile;
    }
    // Runs `command` in the scratch folder; true on exit status 0.
    bool Shell(const std::string& command) const {
        return std::system(("cd '" + dir_ + "' && { " + command + " ; } >/dev/null 2>&1").c_str()) == 0;
    }
    // Every path below the destination, relative, '/' separated, sorted.
    std::string DestTree() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dest_)) {
            std::string n = fs::relative(e.path(), dest_).string();
            if (e.is_directory() && !e.is_symlink()) n += "/";
            if (e.is_symlink()) n += "@";
            names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& n : names) joined += n + " ";
        return joined;
    }
    std::string dir_;
    std::string dest_;
};

}  // namespace qor::outside::test
