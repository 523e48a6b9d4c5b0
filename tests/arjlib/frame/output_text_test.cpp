/*
 * Tests the output text buffer returned by Output(). Text is appended to it, and flush then sends
 * it to one of three places: a caller-given destination, a registered log callback, or nowhere,
 * with the text kept. The choice depends on the command set in State().Options. The destination
 * must be set with setDestination before flushing, and later flushes continue after the text
 * already written. The tests cover cutting text with a terminating NUL, a zero-size destination,
 * the appending cap, and a failing log write that raises FatalError.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arjlib/frame/testutil/frame_env.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "frame/output_text.h"
#include "frame/state.h"

namespace kelt {
namespace {

class OutputTextTest : public testutil::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Every append and flush needs the buffer, so this must succeed before the test runs; the
        // base fixture's TearDown releases it.
        ASSERT_TRUE(Output().allocate());
    }
};

TEST_F(OutputTextTest, TenByteBufferGetsNineBytesAndANul) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // The destination is given as 10 of the 16 bytes, and the rest hold 'x', so any write past the
    // given size would show.
    Output().setDestination(buffer, 10);
    Output().append("0123456789ABCDEFGHIJ");
    Output().flush();
    // Ten bytes hold nine characters and the terminating NUL, so the other eleven of the twenty
    // characters are dropped.
    EXPECT_EQ(std::string(buffer, 10), std::string("012345678") + '\0');
    EXPECT_EQ(buffer[10], 'x');
    // Later text does not fit any more; the buffer is left as it is.
    Output().append("more");
    Output().flush();
    EXPECT_EQ(std::string(buffer, 11), std::string("012345678") + '\0' + 'x');
}

TEST_F(OutputTextTest, SizeZeroWritesNothing) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // With size zero not even a NUL is written.
    Output().setDestination(buffer, 0);
    Output().append("text");
    Output().flush();
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
}

TEST_F(OutputTextTest, FlushesFollowOneAnother) {
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    Output().setDestination(buffer, sizeof buffer);
    Output().append("one\r\n");
    Output().flush();
    // STREQ works only because flush wrote a NUL after the text, since the buffer was filled with
    // 'x'.
    EXPECT_STREQ(buffer, "one\r\n");
    Output().append("two\r\n");
    Output().flush();
    // The second flush starts on the first one's NUL rather than at the buffer start.
    EXPECT_STREQ(buffer, "one\r\ntwo\r\n");
    // Five plus five bytes of text are used, so 32 - 10 = 22 bytes stay free; the trailing NUL is
    // not counted.
    EXPECT_EQ(Output().destinationFree(), sizeof buffer - 10);
    // A flush empties the output buffer.
    EXPECT_EQ(Output().size(), 0u);
}

TEST_F(OutputTextTest, MemberDataOfCommandIIsNotTerminated) {
    // Under this command the data is binary and gets no NUL, so all four bytes take data and byte
    // 4 keeps its 'x'.
    State().Options.Command = CommandKind::ToMemory;
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    Output().setDestination(buffer, 4);
    // The explicit length keeps the leading NUL byte from ending the string.
    Output().append(std::string("\0\1\2\3\4\5", 6));
    Output().flush();
    EXPECT_EQ(std::string(buffer, 5), std::string("\0\1\2\3x", 5));
}

TEST_F(OutputTextTest, CommandZKeepsItsText) {
    // Under this command flush leaves the text in Output().text() and the zeroed destination stays
    // as it was.
    State().Options.Command = CommandKind::KeepText;
    char buffer[8] = {};
    Output().setDestination(buffer, sizeof buffer);
    Output().append("kept");
    Output().flush();
    EXPECT_EQ(Output().text(), "kept");
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(OutputTextTest, AppendingStopsOnceSixtyFiveThousandBytesAreInUse) {
    std::string block(64999, 'a');
    EXPECT_TRUE(Output().append(block));
    // The limit is checked before appending, so 64999 + 7 = 65006 goes in whole even though it
    // passes 65000.
    EXPECT_TRUE(Output().append("bcdefgh"));  // started below the limit
    EXPECT_EQ(Output().size(), 65006u);
    // Once 65006 bytes are in use, any append is refused and the size stays the same.
    EXPECT_FALSE(Output().append("z"));
    EXPECT_EQ(Output().size(), 65006u);
    std::string huge(1000, 'q');
    Output().clear();
    Output().append(std::string(64999, 'a'));
    Output().append(huge);  // cut at the buffer's end
    // The size is the buffer capacity, not 64999 + 1000.
    EXPECT_EQ(Output().size(), OUTPUT_TEXT_SIZE);
}

TEST_F(OutputTextTest, LogReceivesFlushedTextAndAFailedWriteIsFatal) {
    std::vector<std::pair<std::string, bool>> written;
    // Records each flushed text with its wide flag, and returns true for the first write (1 < 2)
    // but false for the second (2 < 2), which acts as a failed log write.
    SetOutputLog([&](std::string_view text, bool wide) {
        written.emplace_back(std::string(text), wide);
        return written.size() < 2;
    });
    // The WideCall flag reaches the callback as its second argument.
    State().WideCall = true;
    Output().append("first");
    Output().flush();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, "first");
    EXPECT_TRUE(written[0].second);
    Output().append("second");
    try {
        Output().flush();
        FAIL() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.code(), ERROR_LOG_FILE);
        EXPECT_EQ(e.operation(), "LogCheck");
    }
    // Removes the callback, which refers to the local vector that is gone once the test returns.
    SetOutputLog({});
}

}  // namespace
}  // namespace kelt
