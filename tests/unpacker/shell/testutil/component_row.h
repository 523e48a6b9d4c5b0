#pragma once
// A dispatcher run of a component's row: a scratch folder with the
// destination two levels down, the temporary folder inside it, a scripted
// user interface, and what the run left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dispatcher.h"
#include "core/temp_dir.h"
#include "unpacker/shell/testutil/scratch.h"

namespace qor::testutil {

class ComponentRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeScratchDir();
        ASSERT_FALSE(dir_.empty());
        dest_ = dir_ + "/out/deeper";
        std::filesystem::create_directories(dest_);
        SetTempDir(dir_ + "\\");
    }
    void TearDown() override {
        SetTempDir({});
        std::filesystem::remove_all(dir_);
    }
    std::string Unpack(const std::string& archive) {
        std::string firstName = "stale";
        UnpackArchive(engines_, 0, archive, dest_, firstName);
        return firstName;
    }
    static std::string Success(const std::string& name) { return "Ура! Получилось! Вроде бы.\rФайл: " + name; }
    // Everything below `folder`, relative to it, sorted.
    static std::vector<std::string> FilesUnder(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            names.push_back(std::filesystem::relative(e.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> DestinationFiles() const { return FilesUnder(dir_ + "/out"); }

    ScriptedUiScope ui_;
    Engines engines_;
    std::string dir_, dest_;
};

}  // namespace qor::testutil
