#pragma once
// A fresh folder per test under the build's test area.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "unpacker/shell/testutil/scratch.h"

namespace qor::zip::test {

using testutil::ReadFile;
using testutil::WriteFile;

class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testutil::MakeScratchDir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

}  // namespace qor::zip::test
