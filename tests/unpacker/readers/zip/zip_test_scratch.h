#pragma once
// A fresh folder per test under the build's test area, and a check of an
// exception's class and text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "unpacker/shell/testutil/scratch.h"

namespace qor::zip::test {

using testutil::ReadFile;
using testutil::WriteFile;

// Runs `call` and checks that it raises E with exactly `text`.
template <typename E, typename F>
void ExpectRaises(F call, const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const E& e) {
        EXPECT_EQ(e.what(), text);
    }
}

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
