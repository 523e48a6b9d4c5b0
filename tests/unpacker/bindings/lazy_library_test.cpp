// Libraries bound at first use: nothing happens before the first call, a
// missing library fails only its own lookups, and one that appears later is
// found at the next use.
#include <gtest/gtest.h>

#include <filesystem>

#include "bindings/lazy_library.h"
#include "unpacker/shell/testutil/scratch.h"

namespace qor::bindings {
namespace {

TEST(LazyLibrary, LoadsAtFirstUseAndRetriesAfterAFailure) {
    const std::string dir = testutil::MakeScratchDir();
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/MORL32.DLL";
    LazyLibrary library(path);
    EXPECT_FALSE(library.loaded());

    EXPECT_EQ(library.Resolve("MorlGetVersion"), nullptr);
    EXPECT_FALSE(library.loaded());

    std::filesystem::copy_file(std::string(FAKE_ARCHIVER_DIR) + "/MORL32.DLL", path);
    auto* version = reinterpret_cast<int (*)()>(library.Resolve("MorlGetVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(library.loaded());
    EXPECT_EQ(version(), 123);
    EXPECT_EQ(library.Resolve("MorlGetSubVersion"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qor::bindings
