/*
 * Tests how a command reports to its owner and how members are offered to an enumeration callback.
 * SetOwnerWindowEx registers a window or a callback together with a record kind. A command then
 * runs NotifyCommandBegin, any member, progress, archive or scan notices, and finally NotifyEnd.
 * Each notice fills a record of the chosen kind from a NotifyMember and passes it to the callback,
 * or sends its core to the window. A zero answer from the callback, or a nonzero reply from the
 * window, raises FatalError. Enumeration works the same way through SetEnumMembersProc and
 * AskEnumMembers, whose record is a tracked block on its own call level. Globals capture what the
 * callbacks saw, and the fixtures reset them in SetUp and end the notice or enumeration in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Kelt32J.h"
#include "arjlib/frame/testutil/frame_env.h"
#include "frame/alloc.h"
#include "frame/byte_order.h"
#include "frame/call_frame.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "frame/library.h"
#include "frame/notify.h"
#include "frame/state.h"
#include "frame/wide.h"
#include "qor/platform/window.h"

namespace kelt {
namespace {

// Marks a field that a record kind does not have.
constexpr uint32_t X = NO_FIELD;

// The field places, taken from the public header's structs, against the
// documented byte offsets of every record kind.
TEST(NotifyLayouts, FieldsLieAtTheirDocumentedOffsets) {
    // Each layout is flattened into a vector so that the whole table is compared in one assertion.
    auto core = [](const NotifyCoreLayout& c) {
        return std::vector<uint32_t>{c.size, c.fileSize, c.written, c.source, c.destination, c.wide};
    };
    // The narrow core places the source at 8 and the destination at 524. That makes each name
    // field 516 bytes, and 8 + 516 + 516 gives the size 1040.
    EXPECT_EQ(core(NotifyBasic), (std::vector<uint32_t>{1040, 0, 4, 8, 524, 0}));
    // The wide core keeps the same order with 516 two-byte units per name: the destination lies at
    // 8 + 1032 = 1040, and the size is 2072.
    EXPECT_EQ(core(NotifyBasicW), (std::vector<uint32_t>{2072, 0, 4, 8, 1040, 1}));

    auto notify = [](const NotifyLayout& l) {
        return std::vector<uint32_t>{l.kind, l.core, l.sizes64, l.compressedSize, l.crc, l.osType, l.ratio,
                                     l.date, l.time, l.attributeText, l.methodText, l.originalSize,
                                     l.written, l.attributes, l.createTime, l.accessTime, l.writeTime,
                                     l.sourceCopy, l.destinationCopy};
    };
    // The Ex kinds put the core at 0 and start their own fields right after it, at 1040 for narrow
    // and 2072 for wide.
    EXPECT_EQ(notify(NotifyInfoEx), (std::vector<uint32_t>{1074, 0, 0, 1040, 1044, 1048, 1052, 1054, 1056, 1058,
                                                           1066, X, X, X, X, X, X, X, X}));
    EXPECT_EQ(notify(NotifyInfoExW), (std::vector<uint32_t>{2122, 0, 0, 2072, 2076, 2080, 2084, 2086, 2088,
                                                            2090, 2106, X, X, X, X, X, X, X, X}));
    // The 64 kinds put the core 4 bytes in. The 64L kind also widens the size fields, which moves
    // every later field by 12 (crc 1060 to 1072, destination copy 1618 to 1630).
    EXPECT_EQ(notify(NotifyInfo64), (std::vector<uint32_t>{2134, 4, 0, 1048, 1060, 1064, 1068, X, X, X, 1094,
                                                           1044, 1052, 1056, 1070, 1078, 1086, 1102, 1618}));
    EXPECT_EQ(notify(NotifyInfo64L), (std::vector<uint32_t>{2146, 4, 1, 1052, 1072, 1076, 1080, X, X, X, 1106,
                                                            1044, 1060, 1068, 1082, 1090, 1098, 1114, 1630}));
    // The 64 kinds embed the narrow core and ExW embeds the wide core, so their core sizes must
    // match those standalone layouts.
    EXPECT_EQ(NotifyInfo64.basic.size, NotifyBasic.size);
    EXPECT_EQ(NotifyInfoExW.basic.size, NotifyBasicW.size);

    auto member = [](const EnumLayout& l) {
        return std::vector<uint32_t>{l.kind, l.wide, l.sizes64, l.recordSize, l.operation, l.originalSize,
                                     l.compressedSize, l.attributes, l.crc, l.hostData, l.ratio,
                                     l.createTime, l.accessTime, l.writeTime, l.name, l.destination};
    };
    // In the 64 kinds each 8-byte size moves the fields after it by 4 bytes (compressed size 12 to
    // 16, attributes 16 to 24). The destination lies 516 bytes after the name in the narrow kinds
    // (54 to 570) and 1032 bytes after it in the wide kinds (54 to 1086).
    EXPECT_EQ(member(MemberInfo),
              (std::vector<uint32_t>{1086, 0, 0, 0, 4, 8, 12, 16, 20, 24, 28, 30, 38, 46, 54, 570}));
    EXPECT_EQ(member(MemberInfo64),
              (std::vector<uint32_t>{1094, 0, 1, 0, 4, 8, 16, 24, 28, 32, 36, 38, 46, 54, 62, 578}));
    EXPECT_EQ(member(MemberInfoW),
              (std::vector<uint32_t>{2118, 1, 0, 0, 4, 8, 12, 16, 20, 24, 28, 30, 38, 46, 54, 1086}));
    EXPECT_EQ(member(MemberInfo64W),
              (std::vector<uint32_t>{2126, 1, 1, 0, 4, 8, 16, 24, 28, 32, 36, 38, 46, 54, 62, 1094}));
}

// Builds a member with sizes above 32 bits, a non-ASCII name for the conversions, and three times
// whose low words differ (1, 2, 3), so a swapped field shows up.
NotifyMember SampleMember() {
    NotifyMember m;
    m.originalSize = 0x1'2345'6789ull;  // above 4 GiB: 32-bit fields keep the low half
    m.compressedSize = 0x0'9000'0000ull;
    m.crc = 0xCAFEBABE;
    m.osType = 2;
    m.attributes = 0x21;  // archive, read-only
    m.hostData = 0x0102;
    m.dosDate = 0x5A21;
    m.dosTime = 0x7BCD;
    m.createTime = 0x01D0'0000'0000'0001ull;
    m.accessTime = 0x01D0'0000'0000'0002ull;
    m.writeTime = 0x01D0'0000'0000'0003ull;
    m.method = 3;
    m.name = "dir\\файл.txt";
    m.destination = "C:\\out\\dir\\файл.txt";
    return m;
}

// Stops at a NUL or after n bytes, so an unterminated field never reads past its end.
std::string Narrow(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }
// Copies units up to a NUL or n, then converts them with WideToAnsi so the result compares against
// the narrow strings of SampleMember.
std::string Wide(const char16_t* p, size_t n) {
    std::u16string s;
    for (size_t i = 0; i < n && p[i]; ++i) s.push_back(p[i]);
    return WideToAnsi(std::u16string_view(s));
}

// What the owner callback saw.
struct Seen {
    uint32_t code;
    HWND window;
    uint32_t message;
    bool nullRecord;
    // A copy of the first NotifyKind bytes, taken while the callback runs.
    std::vector<uint8_t> record;
};
std::vector<Seen> g_seen;
// Returned to the library by the callback; 0 cancels the current step.
int g_answer = 1;
// Runs inside the callback when set, so that tests can call setters while a notice is being
// handled.
std::function<void()> g_inside;

int RecordingCallback(HWND window, uint32_t message, uint32_t code, void* record) {
    Seen s{code, window, message, record == nullptr, {}};
    if (record) {
        const auto* p = static_cast<const uint8_t*>(record);
        s.record.assign(p, p + State().NotifyKind);
    }
    g_seen.push_back(std::move(s));
    if (g_inside) g_inside();
    return g_answer;
}

class NotifyTest : public testutil::FrameTest {
protected:
    // The globals are shared by every test, so each test starts with no record and answers 1.
    void SetUp() override {
        FrameTest::SetUp();
        g_seen.clear();
        g_answer = 1;
        g_inside = nullptr;
    }
    void TearDown() override {
        g_inside = nullptr;
        // Ends any command a test left open, for example after a cancel, before the fixture tears
        // down.
        NotifyEnd();
        FrameTest::TearDown();
    }
};

// A field of a packed record by value (no reference to unaligned memory).
template <class T>
T V(T value) {
    return value;
}

// Checks that the copy has exactly the record's size. It copies only the smaller of the two sizes,
// so a mismatch fails the check without overreading.
template <class Record>
Record As(const std::vector<uint8_t>& bytes) {
    Record r;
    EXPECT_EQ(bytes.size(), sizeof r);
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
}

TEST_F(NotifyTest, EachRecordKindIsFilledFieldByField) {
    const NotifyMember m = SampleMember();
    for (uint32_t kind : {NOTIFY_KIND_EX, NOTIFY_KIND_EX_W, NOTIFY_KIND_64, NOTIFY_KIND_64L}) {
        SCOPED_TRACE(kind);
        // The pointer is cleared directly so that registration accepts a new callback even if an
        // earlier iteration failed before its kill.
        State().OwnerCallback = nullptr;
        ASSERT_EQ(SetOwnerWindowEx(0, RecordingCallback, kind), 1);
        g_seen.clear();
        NotifyCommandBegin(0, true);
        NotifyMemberBegin(m);
        // The written count is above 4 GiB. The 32-bit write fields should show only the low half,
        // 0x400, while the 64L record keeps 0x1'0000'0400.
        NotifyProgress(0x1'0000'0400ull);
        // NotifyCommandBegin itself calls nothing, so only the member begin and the progress
        // notice reach the callback.
        ASSERT_EQ(g_seen.size(), 2u);
        EXPECT_EQ(g_seen[0].code, NotifyMemberBeginCode);
        EXPECT_EQ(g_seen[1].code, NotifyProgressCode);
        const auto& begin = g_seen[0].record;
        const auto& progress = g_seen[1].record;
        if (kind == NOTIFY_KIND_EX) {
            auto r = As<KeltNotifyInfoEx>(begin);
            // 0x1'2345'6789 keeps its low half, 0x23456789. Nothing has been written yet at member
            // begin.
            EXPECT_EQ(V(r.core.dwFileSize), 0x23456789u);
            EXPECT_EQ(V(r.core.dwWriteSize), 0u);
            EXPECT_EQ(Narrow(r.core.szSourceFileName, 516), m.name);
            EXPECT_EQ(Narrow(r.core.szDestFileName, 516), m.destination);
            EXPECT_EQ(V(r.dwCompressedSize), 0x90000000u);
            EXPECT_EQ(V(r.dwCRC), 0xCAFEBABEu);
            EXPECT_EQ(V(r.uOSType), 2u);
            EXPECT_EQ(V(r.wRatio), 494);  // 0x90000000 / 0x123456789 per mille
            EXPECT_EQ(V(r.wDate), 0x5A21);
            EXPECT_EQ(V(r.wTime), 0x7BCD);
            EXPECT_STREQ(r.szAttribute, "A--R");
            EXPECT_STREQ(r.szMode, "-ar3");
            EXPECT_EQ(As<KeltNotifyInfoEx>(progress).core.dwWriteSize, 0x400u);
        } else if (kind == NOTIFY_KIND_EX_W) {
            auto r = As<KeltNotifyInfoExW>(begin);
            EXPECT_EQ(V(r.core.dwFileSize), 0x23456789u);
            EXPECT_EQ(Wide(r.core.szSourceFileName, 516), m.name);
            EXPECT_EQ(Wide(r.core.szDestFileName, 516), m.destination);
            EXPECT_EQ(V(r.dwCRC), 0xCAFEBABEu);
            EXPECT_EQ(V(r.wTime), 0x7BCD);
            EXPECT_EQ(Wide(r.szAttribute, 8), "A--R");
            EXPECT_EQ(Wide(r.szMode, 8), "-ar3");
            EXPECT_EQ(As<KeltNotifyInfoExW>(progress).core.dwWriteSize, 0x400u);
        } else if (kind == NOTIFY_KIND_64) {
            auto r = As<KeltNotifyInfo64>(begin);
            EXPECT_EQ(V(r.core.dwFileSize), 0x23456789u);
            EXPECT_EQ(V(r.dwOriginalSize), 0x23456789u);
            EXPECT_EQ(V(r.dwCompressedSize), 0x90000000u);
            EXPECT_EQ(V(r.dwAttributes), 0x21u);
            EXPECT_EQ(V(r.dwCRC), 0xCAFEBABEu);
            EXPECT_EQ(V(r.uOSType), 2u);
            EXPECT_EQ(V(r.ftCreateTime.dwLowDateTime), 1u);
            EXPECT_EQ(V(r.ftAccessTime.dwLowDateTime), 2u);
            EXPECT_EQ(V(r.ftWriteTime.dwLowDateTime), 3u);
            EXPECT_EQ(V(r.ftWriteTime.dwHighDateTime), 0x01D00000u);
            EXPECT_STREQ(r.szMode, "-ar3");
            EXPECT_EQ(Narrow(r.szSourceFileName, 516), m.name);
            EXPECT_EQ(Narrow(r.szDestFileName, 516), m.destination);
            auto p = As<KeltNotifyInfo64>(progress);
            EXPECT_EQ(V(p.core.dwWriteSize), 0x400u);
            EXPECT_EQ(V(p.dwWriteSize), 0x400u);
        } else {
            auto r = As<KeltNotifyInfo64L>(begin);
            EXPECT_EQ(V(r.llOriginalSize), 0x1'2345'6789ull);
            EXPECT_EQ(V(r.llCompressedSize), 0x9000'0000ull);
            EXPECT_EQ(V(r.llWriteSize), 0u);
            EXPECT_EQ(V(r.dwAttributes), 0x21u);
            EXPECT_EQ(V(r.uOSType), 2u);
            EXPECT_EQ(V(r.ftCreateTime.dwLowDateTime), 1u);
            EXPECT_STREQ(r.szMode, "-ar3");
            EXPECT_EQ(Narrow(r.szDestFileName, 516), m.destination);
            auto p = As<KeltNotifyInfo64L>(progress);
            EXPECT_EQ(V(p.llWriteSize), 0x1'0000'0400ull);
            EXPECT_EQ(V(p.core.dwWriteSize), 0x400u);
        }
        // Ending and killing here leave no callback set, because a second callback is refused
        // while one is stored.
        NotifyEnd();
        ASSERT_EQ(KillOwnerWindowEx(0), 1);
    }
}

TEST_F(NotifyTest, ArchiveBeginEmptiesTheMemberFieldsAndLongNamesAreCut) {
    ASSERT_EQ(SetOwnerWindowEx(0, RecordingCallback, NOTIFY_KIND_64), 1);
    NotifyCommandBegin(0, true);
    NotifyMemberBegin(SampleMember());
    std::string longPath(600, 'p');
    NotifyArchiveBegin(longPath);
    NotifyMemberScan("member.txt");
    ASSERT_EQ(g_seen.size(), 3u);
    auto a = As<KeltNotifyInfo64>(g_seen[1].record);
    EXPECT_EQ(g_seen[1].code, NotifyArchiveBeginCode);
    // A 600-byte archive path is cut to 513 bytes, followed by a NUL.
    EXPECT_EQ(Narrow(a.core.szSourceFileName, 516), std::string(513, 'p'));
    EXPECT_EQ(a.core.szSourceFileName[513], '\0');
    // The member data of the previous begin is cleared: the destination, the size, the CRC and the
    // mode all come back empty or zero.
    EXPECT_EQ(a.core.szDestFileName[0], '\0');
    EXPECT_EQ(V(a.core.dwFileSize), 0u);
    EXPECT_EQ(V(a.dwCRC), 0u);
    EXPECT_EQ(a.szMode[0], '\0');
    auto s = As<KeltNotifyInfo64>(g_seen[2].record);
    EXPECT_EQ(g_seen[2].code, NotifyMemberScanCode);
    // A scan fills only the source name and leaves the destination empty.
    EXPECT_EQ(Narrow(s.core.szSourceFileName, 516), "member.txt");
    EXPECT_EQ(s.core.szDestFileName[0], '\0');
}

TEST_F(NotifyTest, EndCallsTheCallbackWithANullRecordAndFreesIt) {
    ASSERT_EQ(SetOwnerWindowEx(0, RecordingCallback, NOTIFY_KIND_EX), 1);
    NotifyCommandBegin(0, true);
    EXPECT_TRUE(NotifyActive());
    g_answer = 0;  // the answer to the end is ignored
    NotifyEnd();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].code, NotifyEndCode);
    // The end notice carries no record and uses the registered notify message, after which no
    // command is active.
    EXPECT_TRUE(g_seen[0].nullRecord);
    EXPECT_EQ(g_seen[0].message, State().NotifyMessage);
    EXPECT_FALSE(NotifyActive());
}

TEST_F(NotifyTest, CancellingRaisesUserCancelNamingTheStep) {
    struct Case {
        uint32_t code;
        const char* operation;
    };
    // Each step names itself with its own string. The member begin and the scan both report the
    // same one.
    const Case cases[] = {{NotifyMemberBeginCode, "SetDlgFileName"},
                          {NotifyProgressCode, "SetParcent"},
                          {NotifyArchiveBeginCode, "SetDlgArcName"},
                          {NotifyMemberScanCode, "SetDlgFileName"}};
    ASSERT_EQ(SetOwnerWindowEx(0, RecordingCallback, NOTIFY_KIND_EX), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        NotifyCommandBegin(0, true);
        g_answer = 0;
        try {
            switch (c.code) {
                case NotifyMemberBeginCode: NotifyMemberBegin(SampleMember()); break;
                case NotifyProgressCode: NotifyProgress(10); break;
                case NotifyArchiveBeginCode: NotifyArchiveBegin("a.arj"); break;
                default: NotifyMemberScan("m"); break;
            }
            ADD_FAILURE() << "not cancelled";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.code(), ERROR_USER_CANCEL);
            EXPECT_EQ(e.operation(), c.operation);
            // Cancelling also leaves SYSERR_CANCELLED as the last system error.
            EXPECT_EQ(State().LastSystemError, SYSERR_CANCELLED);
        }
        // Reset before ending so that only the step under test sees a zero answer.
        g_answer = 1;
        NotifyEnd();
    }
}

TEST_F(NotifyTest, WindowGetsTheCoreSentAndTheEndPosted) {
    struct Message {
        uint32_t message;
        qor::platform::WPARAM code;
        std::vector<uint8_t> core;
        bool nullRecord;
    };
    std::vector<Message> got;
    qor::platform::LRESULT reply = 0;
    HWND owner = qor::platform::CreatePlatformWindow(
        [&](HWND, uint32_t msg, qor::platform::WPARAM w, qor::platform::LPARAM l) -> qor::platform::LRESULT {
            // Other messages, such as those from creating the window, are not recorded.
            if (msg != State().NotifyMessage) return 0;
            Message m{msg, w, {}, l == 0};
            if (l) {
                const auto* p = reinterpret_cast<const uint8_t*>(l);
                // The window receives a pointer to the core only, so only NotifyBasic.size bytes
                // are read from it.
                m.core.assign(p, p + NotifyBasic.size);
            }
            got.push_back(std::move(m));
            return reply;
        });
    HWND callWindow = qor::platform::CreatePlatformWindow(
        [](HWND, uint32_t, qor::platform::WPARAM, qor::platform::LPARAM) { return qor::platform::LRESULT{0}; });
    ASSERT_EQ(SetOwnerWindowEx(owner, nullptr, NOTIFY_KIND_64), 1);
    State().NotifyKind = NOTIFY_KIND_64;  // the core starts 4 bytes into this kind

    NotifyCommandBegin(callWindow, true);
    // The window given to NotifyCommandBegin is disabled for the length of the command.
    EXPECT_FALSE(qor::platform::IsWindowEnabled(callWindow));
    NotifyMemberBegin(SampleMember());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, NotifyMemberBeginCode);
    // GetLE32 reads the field byte by byte, so it works whatever the alignment of the copy.
    EXPECT_EQ(GetLE32(got[0].core.data() + NotifyBasic.fileSize), 0x23456789u);
    EXPECT_EQ(Narrow(reinterpret_cast<const char*>(got[0].core.data() + NotifyBasic.source), 516), "dir\\файл.txt");

    NotifyEnd();
    EXPECT_EQ(got.size(), 1u);  // posted, not sent
    // The call window is enabled again by NotifyEnd, even though the end message itself has not
    // arrived yet.
    EXPECT_TRUE(qor::platform::IsWindowEnabled(callWindow));
    qor::platform::PumpMessages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].code, NotifyEndCode);
    EXPECT_TRUE(got[1].nullRecord);

    // A nonzero reply cancels.
    NotifyCommandBegin(callWindow, true);
    reply = 1;
    EXPECT_THROW(NotifyMemberBegin(SampleMember()), FatalError);
    reply = 0;
    NotifyEnd();
    qor::platform::PumpMessages();
    qor::platform::DestroyWindow(owner);
    qor::platform::DestroyWindow(callWindow);
}

TEST_F(NotifyTest, OwnerSetterAndKillerSequences) {
    // Window only: a second window is refused; killing names the stored window.
    EXPECT_EQ(SetOwnerWindowEx(11, nullptr, State().NotifyKind), 1);
    EXPECT_EQ(SetOwnerWindowEx(22, nullptr, State().NotifyKind), 0);
    // Killing with a window other than the stored one is refused and keeps the owner.
    EXPECT_EQ(KillOwnerWindowEx(22), 0);
    EXPECT_EQ(KillOwnerWindowEx(0), 1);
    EXPECT_EQ(KillOwnerWindowEx(0), 0);  // nothing left to kill

    // A callback keeps the window set before; a second callback is refused.
    EXPECT_EQ(SetOwnerWindowEx(11, nullptr, State().NotifyKind), 1);
    EXPECT_EQ(SetOwnerWindowEx(33, RecordingCallback, NOTIFY_KIND_64L), 1);
    EXPECT_EQ(State().OwnerWindow, 11u);
    EXPECT_EQ(State().NotifyKind, NOTIFY_KIND_64L);
    EXPECT_EQ(SetOwnerWindowEx(33, RecordingCallback, NOTIFY_KIND_EX), 0);
    // While a callback is set, even a request without a callback is refused.
    EXPECT_EQ(SetOwnerWindowEx(0, nullptr, NOTIFY_KIND_EX), 0);
    EXPECT_EQ(KillOwnerWindowEx(11), 1);
    EXPECT_EQ(State().OwnerCallback, nullptr);
    EXPECT_EQ(State().NotifyKind, NOTIFY_KIND_64L);  // the kind stays as last set

    // Without a window set before, the callback receives 0 as its window.
    EXPECT_EQ(SetOwnerWindowEx(44, RecordingCallback, NOTIFY_KIND_EX), 1);
    NotifyCommandBegin(0, true);
    NotifyArchiveBegin("x.arj");
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].window, 0u);
    NotifyEnd();
    EXPECT_EQ(KillOwnerWindowEx(0), 1);
}

TEST_F(NotifyTest, UnknownRecordKindsAreRejected) {
    // The refused kinds include 1040, the bare core size; 2121, one short of the ExW size 2122;
    // and 1086, the narrow member record size. Each refusal sets both error values and stores no
    // callback.
    for (uint32_t kind : {1040u, 0u, 2121u, 1086u}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(SetOwnerWindowEx(1, RecordingCallback, kind), 0);
        EXPECT_EQ(State().LastError, static_cast<uint32_t>(ERROR_INVALID_VALUE));
        EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_PARAMETER);
        EXPECT_EQ(State().OwnerCallback, nullptr);
    }
    EXPECT_EQ(SetEnumMembersProc([](void*) { return 1; }, 1000), 0);
    EXPECT_EQ(State().LastError, static_cast<uint32_t>(ERROR_INVALID_VALUE));
    EXPECT_EQ(State().LastSystemError, SYSERR_INVALID_PARAMETER);
    // A null procedure with a valid kind answers 0 without setting an error code.
    EXPECT_EQ(SetEnumMembersProc(nullptr, ENUM_KIND), 0);
    EXPECT_EQ(State().LastError, 0u);
}

TEST_F(NotifyTest, SettersRefuseFromInsideAnOwnerCallback) {
    ASSERT_EQ(SetOwnerWindowEx(0, RecordingCallback, NOTIFY_KIND_EX), 1);
    std::vector<int> answers;
    g_inside = [&] {
        answers.push_back(SetOwnerWindowEx(9, nullptr, NOTIFY_KIND_EX));
        answers.push_back(KillOwnerWindowEx(0));
        answers.push_back(SetPriority(1));
        answers.push_back(SetLanguageSpecified(1041));
        answers.push_back(SetCodePage(437));
        // A refused getter reports 0xFFFFFFFF, which the cast turns into -1.
        answers.push_back(static_cast<int>(GetCodePage()));
    };
    CallFrame frame;
    ASSERT_EQ(frame.enter(0), 0);
    // The callback runs twice, at the archive begin and at the end. Both rounds of six answers are
    // therefore recorded.
    int rc = frame.run([] {
        NotifyCommandBegin(0, true);
        NotifyArchiveBegin("a.arj");
        NotifyEnd();
        return 0;
    });
    EXPECT_EQ(rc, 0);
    // Asked at the archive's start and at the end: refused both times.
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -1}));
    // None of the refused setters changed the owner window, the language or the code page.
    EXPECT_EQ(State().OwnerWindow, 0u);
    EXPECT_EQ(State().CurrentLanguage, Language::English);
    EXPECT_EQ(State().CodePage, 0u);
}

// ---- Member enumeration ----------------------------------------------------

std::vector<std::vector<uint8_t>> g_enumSeen;
// 0 makes AskEnumMembers report that the member is skipped.
int g_enumAnswer = 1;
// When not empty, the callback writes this path into the record's destination field, as a caller
// changing the output path would.
std::string g_newDestination;

int EnumCallback(void* record) {
    auto* p = static_cast<uint8_t*>(record);
    // The record kind is read from its first four bytes. An unknown kind copies only those four
    // bytes and writes nothing.
    const EnumLayout* l = EnumLayoutOf(GetLE32(p));
    g_enumSeen.emplace_back(p, p + (l ? l->kind : 4));
    if (l && !g_newDestination.empty()) {
        if (l->wide) {
            char16_t units[NAME_FIELD_CHARS] = {};
            // The wide field is filled as a whole from a zeroed buffer, so units past the
            // converted path stay 0.
            AnsiToWide(g_newDestination, units, NAME_FIELD_CHARS);
            std::memcpy(p + l->destination, units, sizeof units);
        } else {
            // The narrow field is zeroed first so that the new path ends in a NUL.
            std::memset(p + l->destination, 0, NAME_FIELD_CHARS);
            std::memcpy(p + l->destination, g_newDestination.data(), g_newDestination.size());
        }
    }
    return g_enumAnswer;
}

class EnumTest : public testutil::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_enumSeen.clear();
        g_enumAnswer = 1;
        g_newDestination.clear();
    }
    void TearDown() override {
        // Clearing drops the procedure and frees its record, so no block stays live for the next
        // test.
        ClearEnumMembersProc();
        FrameTest::TearDown();
    }
};

TEST_F(EnumTest, EachRecordKindIsFilledAndTheDestinationComesBack) {
    const NotifyMember m = SampleMember();
    for (uint32_t kind : {ENUM_KIND, ENUM_KIND_64, ENUM_KIND_W, ENUM_KIND_64W}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(SetEnumMembersProc(EnumCallback, kind), 1);
        g_enumSeen.clear();
        g_newDestination = "D:\\elsewhere\\x.txt";
        std::string destination = m.destination;
        // The call answers true and hands back the path the callback wrote in place of the
        // original destination.
        EXPECT_TRUE(AskEnumMembers(ENUM_OP_EXTRACT, m, destination));
        EXPECT_EQ(destination, "D:\\elsewhere\\x.txt");
        ASSERT_EQ(g_enumSeen.size(), 1u);
        const auto& b = g_enumSeen[0];
        if (kind == ENUM_KIND) {
            auto r = As<KeltMemberInfo>(b);
            EXPECT_EQ(V(r.dwStructSize), kind);
            EXPECT_EQ(V(r.uCommand), ENUM_OP_EXTRACT);
            EXPECT_EQ(V(r.dwOriginalSize), 0x23456789u);
            EXPECT_EQ(V(r.dwCompressedSize), 0x90000000u);
            EXPECT_EQ(V(r.dwAttributes), 0x21u);
            EXPECT_EQ(V(r.dwCRC), 0xCAFEBABEu);
            // The OS type field of a member record carries hostData (0x0102), not the osType of 2
            // that the notify records use.
            EXPECT_EQ(V(r.uOSType), 0x0102u);
            EXPECT_EQ(V(r.ftAccessTime.dwLowDateTime), 2u);
            EXPECT_EQ(Narrow(r.szFileName, 516), m.name);
            EXPECT_EQ(Narrow(r.szAddFileName, 516), m.destination);
        } else if (kind == ENUM_KIND_64) {
            auto r = As<KeltMemberInfo64>(b);
            EXPECT_EQ(V(r.dwStructSize), kind);
            EXPECT_EQ(V(r.llOriginalSize), 0x1'2345'6789ull);
            EXPECT_EQ(V(r.llCompressedSize), 0x9000'0000ull);
            EXPECT_EQ(V(r.dwCRC), 0xCAFEBABEu);
            EXPECT_EQ(V(r.ftWriteTime.dwLowDateTime), 3u);
            EXPECT_EQ(Narrow(r.szAddFileName, 516), m.destination);
        } else if (kind == ENUM_KIND_W) {
            auto r = As<KeltMemberInfoW>(b);
            EXPECT_EQ(V(r.dwStructSize), kind);
            EXPECT_EQ(V(r.uCommand), ENUM_OP_EXTRACT);
            // The ratio is computed per mille as in the notify records: 0x90000000 over
            // 0x123456789 gives 494.
            EXPECT_EQ(V(r.wRatio), 494);  // 0x90000000 / 0x123456789 per mille
            EXPECT_EQ(Wide(r.szFileName, 516), m.name);
            EXPECT_EQ(Wide(r.szAddFileName, 516), m.destination);
        } else {
            auto r = As<KeltMemberInfo64W>(b);
            EXPECT_EQ(V(r.dwStructSize), kind);
            EXPECT_EQ(V(r.llOriginalSize), 0x1'2345'6789ull);
            EXPECT_EQ(V(r.uOSType), 0x0102u);
            EXPECT_EQ(Wide(r.szFileName, 516), m.name);
        }
    }
}

// The output path comes back from the record only when the callback changed
// it: a path the field cannot hold (more than 513 characters, or bytes that
// are no UTF-8 for the wide kinds, which then hold "-ERR-") stays whole
// instead of becoming a cut path or a file named "-ERR-" in the current
// folder.
TEST_F(EnumTest, AnOutputPathTheRecordCannotHoldStaysWholeWhenLeftAlone) {
    const std::string longPath = "C:\\out\\" + std::string(600, 'n') + ".txt";
    const std::string notUtf8 = "C:\\out\\\xE7\xF1\xE2.txt";
    for (uint32_t kind : {ENUM_KIND, ENUM_KIND_64, ENUM_KIND_W, ENUM_KIND_64W}) {
        ASSERT_EQ(SetEnumMembersProc(EnumCallback, kind), 1);
        for (const std::string& path : {longPath, notUtf8}) {
            SCOPED_TRACE(std::to_string(kind) + " " + path.substr(0, 12));
            std::string destination = path;
            // The callback leaves the field alone, so the long or non-UTF-8 path comes back
            // unchanged.
            EXPECT_TRUE(AskEnumMembers(ENUM_OP_EXTRACT, SampleMember(), destination));
            EXPECT_EQ(destination, path);
            // A callback that writes a path of its own still gets it.
            g_newDestination = "D:\\elsewhere\\x.txt";
            EXPECT_TRUE(AskEnumMembers(ENUM_OP_EXTRACT, SampleMember(), destination));
            EXPECT_EQ(destination, g_newDestination);
            g_newDestination.clear();
        }
    }
}

TEST_F(EnumTest, ListingEmptiesTheDestinationAndZeroSkips) {
    ASSERT_EQ(SetEnumMembersProc(EnumCallback, ENUM_KIND), 1);
    g_enumAnswer = 0;
    std::string destination = "kept";
    // A zero answer makes the call return false and leaves the caller's destination untouched. For
    // listing, the record's destination field is sent empty.
    EXPECT_FALSE(AskEnumMembers(ENUM_OP_LIST, SampleMember(), destination));
    EXPECT_EQ(destination, "kept");
    auto r = As<KeltMemberInfo>(g_enumSeen.at(0));
    EXPECT_EQ(V(r.uCommand), ENUM_OP_LIST);
    EXPECT_EQ(r.szAddFileName[0], '\0');
}

TEST_F(EnumTest, TheRecordLivesOnItsOwnLevelUntilCleared) {
    int before = State().CallLevel;
    // Setting a procedure allocates a tracked record and raises the call level by one for it.
    ASSERT_EQ(SetEnumMembersProc(EnumCallback, ENUM_KIND_64W), 1);
    void* first = State().EnumRecord;
    EXPECT_TRUE(IsTracked(first));
    EXPECT_EQ(State().CallLevel, before + 1);
    {
        // A call in between sweeps only its own level.
        CallFrame frame;
        ASSERT_EQ(frame.enter(0), 0);
    }
    // Entering and leaving a frame in between does not free the record, because that frame sweeps
    // only its own level.
    EXPECT_TRUE(IsTracked(first));
    // Setting again replaces the record.
    ASSERT_EQ(SetEnumMembersProc(EnumCallback, ENUM_KIND), 1);
    // Setting again frees the old record. One block remains, sized to the new kind and labelled
    // with the first 20 characters of the setter's name, and the level is still only one above the
    // start.
    auto blocks = LiveBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, ENUM_KIND);
    EXPECT_EQ(blocks[0].label, "KeltSetEnumMembersPr");  // 20 characters kept
    EXPECT_EQ(State().CallLevel, before + 1);
    EXPECT_EQ(ClearEnumMembersProc(), 1);
    EXPECT_EQ(State().CallLevel, before);
    EXPECT_EQ(LiveBlockCount(), 0u);
    EXPECT_FALSE(EnumMembersActive());
    // Clearing with nothing set still answers 1.
    EXPECT_EQ(ClearEnumMembersProc(), 1);
    std::string d;
    EXPECT_TRUE(AskEnumMembers(ENUM_OP_EXTRACT, SampleMember(), d));  // no callback: process
}

TEST_F(EnumTest, FailedRecordAllocationReturnsZero) {
    SetAllocationFailureAfter(0);
    // When the record cannot be allocated, the setter answers 0. It stores no procedure and undoes
    // the raised level, which returns to 0.
    EXPECT_EQ(SetEnumMembersProc(EnumCallback, ENUM_KIND), 0);
    EXPECT_FALSE(EnumMembersActive());
    EXPECT_EQ(State().CallLevel, 0);
}

}  // namespace
}  // namespace kelt
