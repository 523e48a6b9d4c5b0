/*
 * Checks the frame layer's tracked heap. Each block records a label and the call level it was
 * allocated at, and lowering the level sweeps that level's blocks. Free reports any address it
 * does not track, and reports null separately. A failure counter makes allocation fail after a set
 * number of successes, so TryAllocate returns null and Allocate throws FatalError. The fixture's
 * scripted interface records every message box, so each test can check what was shown.
 */
#include <gtest/gtest.h>

#include "arjlib/frame/testutil/frame_env.h"
#include "frame/alloc.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "frame/state.h"

namespace kelt {
namespace {

using Alloc = testutil::FrameTest;

TEST_F(Alloc, BlocksCarryLabelAndLevelAndAreSweptByLevel) {
    // Allocated before RaiseCallLevel, so this block belongs to level - 1 and survives the later
    // sweep; a zero-size request still yields a tracked, non-null block.
    void* outer = Allocate(16, "OpenArchive");
    int level = RaiseCallLevel();
    void* inner1 = Allocate(32, "a label longer than twenty characters");
    void* inner2 = Allocate(0, "empty");
    ASSERT_TRUE(outer && inner1 && inner2);
    EXPECT_EQ(LiveBlockCount(level), 2u);

    auto blocks = LiveBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].label, "OpenArchive");
    EXPECT_EQ(blocks[0].level, level - 1);
    // Only the first 20 characters of a label are kept: "a label longer than " is exactly 20,
    // trailing space included.
    EXPECT_EQ(blocks[1].label, "a label longer than ");  // 20 characters kept
    EXPECT_EQ(blocks[1].level, level);
    EXPECT_LT(blocks[0].id, blocks[1].id);

    // The sweep removes both inner blocks without showing anything, while the outer block stays
    // until it is freed by hand.
    LowerCallLevel();
    EXPECT_EQ(State().CallLevel, level - 1);
    EXPECT_FALSE(IsTracked(inner1));
    EXPECT_FALSE(IsTracked(inner2));
    EXPECT_TRUE(IsTracked(outer));
    Free(outer);
    EXPECT_EQ(LiveBlockCount(), 0u);
    EXPECT_TRUE(ui_->events().empty());
}

TEST_F(Alloc, FreeingAnUnknownAddressIsReportedAndFreesNothing) {
    int local = 0;
    void* block = Allocate(8, "x");
    // A stack address is not tracked, so nothing is freed, LastSystemError is set, and one "on
    // mfree" report box appears.
    Free(&local);
    EXPECT_TRUE(IsTracked(block));
    EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_PARAMETER);
    ASSERT_EQ(ui_->events().size(), 1u);
    EXPECT_EQ(ui_->events()[0].title, "KELT32 Error report (on mfree)");
    EXPECT_EQ(ui_->events()[0].text, "Heap memory error.");
}

TEST_F(Alloc, FreeingNullShowsItsOwnBoxOnly) {
    // A null pointer gets its own plain "ERROR" box rather than the usual error report.
    Free(nullptr);
    ASSERT_EQ(ui_->events().size(), 1u);
    const auto& e = ui_->events()[0];
    EXPECT_EQ(e.kind, qor::platform::ScriptedEvent::MessageBox);
    EXPECT_EQ(e.title, "ERROR");
    EXPECT_EQ(e.text, "NULL pointer Free!");
    EXPECT_EQ(e.flags, qor::platform::MB_ICONEXCLAMATION | qor::platform::MB_TASKMODAL);
}

TEST_F(Alloc, FailedAllocationIsFatalOrNullAsAsked) {
    // SetAllocationFailureAfter(n) lets n allocations succeed; with 0 the very first fails, and
    // with 1 "first" succeeds and "second" is fatal.
    SetAllocationFailureAfter(0);
    EXPECT_EQ(TryAllocate(8, "x"), nullptr);
    SetAllocationFailureAfter(1);
    EXPECT_NE(Allocate(8, "first"), nullptr);
    try {
        Allocate(8, "second");
        FAIL() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_MORE_HEAP_MEMORY);
        EXPECT_EQ(e.operation(), "e_malloc");
        EXPECT_EQ(State().LastSystemError, SYSERR_NOT_ENOUGH_MEMORY);
    }
}

TEST_F(Alloc, UnloadFreesEveryBlock) {
    // Two levels are raised and never lowered; LibraryUnload must still free the blocks of every
    // level.
    RaiseCallLevel();
    Allocate(8, "a");
    RaiseCallLevel();
    Allocate(8, "b");
    LibraryUnload();
    EXPECT_EQ(LiveBlockCount(), 0u);
}

}  // namespace
}  // namespace kelt
