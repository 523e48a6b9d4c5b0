// The state, language, error, owner and enumeration exports as a host sees
// them: the shared object loaded by path, every name resolved with dlsym.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Kelt32J.h"
#include "qor/platform/ui.h"
#include "qor/platform/window.h"
#include "testutil/arj_manifest.h"
#include "testutil/requirement.h"

namespace {

namespace fs = std::filesystem;

// Names the first test expects to find under exactly this spelling. It copies all 27 of them
// unchanged into the list it checks with dlsym.
const char* const kPlainOnly[] = {
    "KeltGetVersion",           "KeltGetSubVersion",     "KeltGetRunning",         "KeltGetBackGroundMode",
    "KeltSetBackGroundMode",    "KeltGetCursorMode",     "KeltSetCursorMode",      "KeltGetCursorInterval",
    "KeltSetCursorInterval",    "KeltSetPriority",       "KeltQueryFunctionList",  "KeltGetLastError",
    "KeltSetCP",                "KeltGetCP",             "SetLangueJapanese",      "KeltSetLangueJapanese",
    "SetLangueEnglish",         "KeltSetLangueEnglish",  "SetLangueSpecified",     "KeltSetLangueSpecified",
    "KeltClearOwnerWindow",     "KeltKillOwnerWindowEx", "KeltSetOwnerWindowEx64", "KeltKillOwnerWindowEx64",
    "KeltClearEnumMembersProc", "KeltSetEnumMembersProc64", "KeltClearEnumMembersProc64",
};
// Each name here is checked three times: plain, with "A" appended and with "W" appended. For
// example, "KeltSetOwnerWindow" also yields KeltSetOwnerWindowA and KeltSetOwnerWindowW. With
// kPlainOnly, that makes 36 names in all.
const char* const kWithAW[] = {"KeltSetOwnerWindow", "KeltSetOwnerWindowEx", "KeltSetEnumMembersProc"};

// One function pointer per export, filled by SetUpTestSuite and reset to null by
// TearDownTestSuite. Each pointer's type comes from the declaration in Kelt32J.h, so every call
// made through it is checked against the header's prototype.
struct Api {
    void* handle = nullptr;
// The member has the same name as the header's function, so the declaration is reached with "::".
// decltype of its address gives the exact pointer type.
#define SLOT(name) decltype(&::name) name = nullptr;
    SLOT(Kelt) SLOT(KeltGetVersion) SLOT(KeltGetSubVersion) SLOT(KeltGetRunning) SLOT(KeltGetBackGroundMode)
    SLOT(KeltSetBackGroundMode) SLOT(KeltGetCursorMode) SLOT(KeltSetCursorMode) SLOT(KeltGetCursorInterval)
    SLOT(KeltSetCursorInterval) SLOT(KeltSetPriority) SLOT(KeltQueryFunctionList) SLOT(KeltGetLastError)
    SLOT(KeltSetCP) SLOT(KeltGetCP) SLOT(SetLangueJapanese) SLOT(KeltSetLangueEnglish) SLOT(KeltSetLangueSpecified)
    SLOT(KeltSetOwnerWindow) SLOT(KeltSetOwnerWindowW) SLOT(KeltClearOwnerWindow) SLOT(KeltSetOwnerWindowEx)
    SLOT(KeltSetOwnerWindowExA) SLOT(KeltSetOwnerWindowExW) SLOT(KeltKillOwnerWindowEx) SLOT(KeltSetOwnerWindowEx64)
    SLOT(KeltKillOwnerWindowEx64) SLOT(KeltSetEnumMembersProc) SLOT(KeltSetEnumMembersProcW)
    SLOT(KeltClearEnumMembersProc) SLOT(KeltSetEnumMembersProc64) SLOT(KeltClearEnumMembersProc64)
#undef SLOT
};

// These are globals rather than fixture members because InsideCallback is a plain function with no
// captured state, and it calls back into the library through g_api.
Api g_api;
// Installed before the library is loaded and kept for the whole suite. SetUp clears it before each
// test.
std::shared_ptr<qor::platform::ScriptedUi> g_ui;

template <class F>
void Resolve(F& slot, const char* name) {
    // dlsym returns void*, which is cast to the slot's own pointer type. A name that is not found
    // leaves the slot null.
    slot = reinterpret_cast<F>(dlsym(g_api.handle, name));
}

class ExportsHost : public ::testing::Test {
protected:
    // The registry variable is set before dlopen and before any call. The directory is removed and
    // recreated first, so registry.ini never holds a value left from an earlier run.
    static void SetUpTestSuite() {
        fs::path dir = fs::path(QOR_TEST_TMP) / "arj_api" / "exports_host";
        fs::remove_all(dir);
        fs::create_directories(dir);
        // No stored settings: an empty registry file of its own.
        setenv("QOR_REGISTRY", (dir / "registry.ini").c_str(), 1);
        g_ui = std::make_shared<qor::platform::ScriptedUi>();
        qor::platform::InstallUi(g_ui);
        std::string path = std::string(QOR_BIN_DIR) + "/somelibs/Kelt32J.DLL";
        // RTLD_NOW binds every symbol at load, so an unresolved dependency fails here and dlerror
        // explains it. RTLD_LOCAL keeps the exports out of the global namespace, so they are
        // reached only through dlsym.
        g_api.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A failed assertion only returns from SetUpTestSuite. The slots then stay null, and the
        // assertion in SetUp fails each test before anything is called through them.
        ASSERT_NE(g_api.handle, nullptr) << dlerror();
// The name is stringized, so the slot and the looked-up symbol always match.
#define RESOLVE(name) Resolve(g_api.name, #name);
        RESOLVE(Kelt) RESOLVE(KeltGetVersion) RESOLVE(KeltGetSubVersion) RESOLVE(KeltGetRunning)
        RESOLVE(KeltGetBackGroundMode) RESOLVE(KeltSetBackGroundMode) RESOLVE(KeltGetCursorMode)
        RESOLVE(KeltSetCursorMode) RESOLVE(KeltGetCursorInterval) RESOLVE(KeltSetCursorInterval)
        RESOLVE(KeltSetPriority) RESOLVE(KeltQueryFunctionList) RESOLVE(KeltGetLastError) RESOLVE(KeltSetCP)
        RESOLVE(KeltGetCP) RESOLVE(SetLangueJapanese) RESOLVE(KeltSetLangueEnglish) RESOLVE(KeltSetLangueSpecified)
        RESOLVE(KeltSetOwnerWindow) RESOLVE(KeltSetOwnerWindowW) RESOLVE(KeltClearOwnerWindow)
        RESOLVE(KeltSetOwnerWindowEx) RESOLVE(KeltSetOwnerWindowExA) RESOLVE(KeltSetOwnerWindowExW)
        RESOLVE(KeltKillOwnerWindowEx) RESOLVE(KeltSetOwnerWindowEx64) RESOLVE(KeltKillOwnerWindowEx64)
        RESOLVE(KeltSetEnumMembersProc) RESOLVE(KeltSetEnumMembersProcW) RESOLVE(KeltClearEnumMembersProc)
        RESOLVE(KeltSetEnumMembersProc64) RESOLVE(KeltClearEnumMembersProc64)
#undef RESOLVE
    }
    static void TearDownTestSuite() {
        if (g_api.handle) dlclose(g_api.handle);
        // Resets every slot to null, so nothing keeps a pointer into the closed library.
        g_api = Api{};
        unsetenv("QOR_REGISTRY");
    }
    // All tests share one loaded copy of the library, which keeps its owner and enumeration
    // settings between calls. Clearing both here gives each test a start with neither set. The
    // handle is checked first because these calls go through the slots.
    void SetUp() override {
        ASSERT_NE(g_api.handle, nullptr);
        g_ui->clear();
        g_api.KeltClearOwnerWindow();
        g_api.KeltClearEnumMembersProc();
    }
    void TearDown() override {
        // When loading failed the slots are null, so nothing is called.
        if (!g_api.handle) return;
        g_api.KeltClearOwnerWindow();
        g_api.KeltClearEnumMembersProc();
    }
};

TEST_F(ExportsHost, EveryNameResolvesInItsPlainAAndWForms) {
    std::vector<std::string> names(std::begin(kPlainOnly), std::end(kPlainOnly));
    for (const char* n : kWithAW) {
        names.push_back(n);
        names.push_back(std::string(n) + "A");
        names.push_back(std::string(n) + "W");
    }
    // On failure the missing name is streamed into the message.
    for (const std::string& n : names) EXPECT_NE(dlsym(g_api.handle, n.c_str()), nullptr) << n;
    // Internal names stay hidden.
    EXPECT_EQ(dlsym(g_api.handle, "_ZN4kelt5StateEv"), nullptr);
}

TEST_F(ExportsHost, VersionsWithoutStoredSettings) {
    EXPECT_EQ(g_api.KeltGetSubVersion(), 202);
    EXPECT_EQ(g_api.KeltGetVersion(), 104);
}

TEST_F(ExportsHost, StateSettersAndGetters) {
    EXPECT_EQ(g_api.KeltGetRunning(), 0);
    EXPECT_EQ(g_api.KeltGetBackGroundMode(), 0);
    EXPECT_EQ(g_api.KeltSetBackGroundMode(1), 1);
    EXPECT_EQ(g_api.KeltGetBackGroundMode(), 1);
    // Setting 0 also returns 1, so the return value reports that the call was accepted, not which
    // mode is now stored.
    EXPECT_EQ(g_api.KeltSetBackGroundMode(0), 1);
    EXPECT_EQ(g_api.KeltGetCursorMode(), 1);
    EXPECT_EQ(g_api.KeltSetCursorMode(0), 1);
    EXPECT_EQ(g_api.KeltGetCursorMode(), 0);
    // Cursor mode ends at 1, the value it started with, because the loaded library carries it into
    // later tests of the suite.
    EXPECT_EQ(g_api.KeltSetCursorMode(1), 1);
    EXPECT_EQ(g_api.KeltGetCursorInterval(), 80);
    EXPECT_EQ(g_api.KeltSetCursorInterval(120), 1);
    EXPECT_EQ(g_api.KeltGetCursorInterval(), 120);
    EXPECT_EQ(g_api.KeltSetPriority(3), 1);
    // A negative priority is accepted like a positive one.
    EXPECT_EQ(g_api.KeltSetPriority(-15), 1);
    EXPECT_EQ(g_api.KeltSetPriority(0), 1);
    EXPECT_EQ(g_api.KeltQueryFunctionList(104), 1);
    EXPECT_EQ(g_api.KeltQueryFunctionList(105), 0);
    // Page 70000 is refused with 0 and the stored page stays 0.
    EXPECT_EQ(g_api.KeltSetCP(70000), 0);
    EXPECT_EQ(g_api.KeltGetCP(), 0u);
    EXPECT_EQ(g_api.KeltSetCP(0), 1);
    EXPECT_EQ(g_api.KeltSetCP(932), 1);
    EXPECT_EQ(g_api.KeltGetCP(), 932u);
    EXPECT_EQ(g_api.KeltSetCP(0), 0);  // 932 was stored: it does not equal 0
    EXPECT_EQ(g_api.KeltGetCP(), 0u);
    EXPECT_EQ(g_api.SetLangueJapanese(), 1);
    EXPECT_EQ(g_api.KeltSetLangueSpecified(0x0409), 1);
    EXPECT_EQ(g_api.KeltSetLangueEnglish(), 1);
}

TEST_F(ExportsHost, LastErrorWithAndWithoutReceiver) {
    EXPECT_EQ(g_api.KeltSetOwnerWindowEx64(1, nullptr, 1040), 0);
    // Prefilled with a value the library would not write, so the assertions prove the receiver is
    // overwritten: 87 here, 0 at the end.
    DWORD system = 0xDEAD;
    // Reading the last error does not reset it. The null-receiver and receiver forms return the
    // same code one after the other.
    EXPECT_EQ(g_api.KeltGetLastError(nullptr), KELT_ERROR_INVALID_VALUE);
    EXPECT_EQ(g_api.KeltGetLastError(&system), KELT_ERROR_INVALID_VALUE);
    EXPECT_EQ(system, 87u);
    // The wide record is no kind of the 64 form.
    EXPECT_EQ(g_api.KeltSetOwnerWindowEx64(1, nullptr, KELT_NOTIFY_KIND_EX_W), 0);
    EXPECT_EQ(g_api.KeltGetLastError(nullptr), KELT_ERROR_INVALID_VALUE);
    EXPECT_EQ(g_api.KeltSetEnumMembersProc64([](void*) -> BOOL { return 1; }, 1000), 0);
    EXPECT_EQ(g_api.KeltGetLastError(nullptr), KELT_ERROR_INVALID_VALUE);
    // A null procedure with the right kind returns 0 but sets no error: both codes read 0
    // afterwards.
    EXPECT_EQ(g_api.KeltSetEnumMembersProc64(nullptr, KELT_ENUM_KIND), 0);
    EXPECT_EQ(g_api.KeltGetLastError(&system), 0);
    EXPECT_EQ(system, 0u);
}

TEST_F(ExportsHost, OwnerSequencesAcrossForms) {
    // Trace: owner 1 is accepted, then a second owner through the W form is refused. Killing
    // window 2 fails because it was never the owner. Killing with 0 through the 64 form removes
    // owner 1, so the clear that follows finds nothing and returns 0.
    EXPECT_EQ(g_api.KeltSetOwnerWindow(1), 1);
    EXPECT_EQ(g_api.KeltSetOwnerWindowW(2), 0);
    EXPECT_EQ(g_api.KeltKillOwnerWindowEx(2), 0);
    EXPECT_EQ(g_api.KeltKillOwnerWindowEx64(0), 1);
    EXPECT_EQ(g_api.KeltClearOwnerWindow(), 0);

    auto proc = [](HWND, UINT, UINT, void*) -> BOOL { return 1; };
    // The W, A and 64 forms share one slot. Once ExW holds a procedure, ExA and Ex64 are refused
    // until a kill with 0 empties the slot, after which Ex64 succeeds and the clear returns 1.
    EXPECT_EQ(g_api.KeltSetOwnerWindowExW(5, proc), 1);
    EXPECT_EQ(g_api.KeltSetOwnerWindowExA(5, proc), 0);
    EXPECT_EQ(g_api.KeltSetOwnerWindowEx64(5, proc, KELT_NOTIFY_KIND_64L), 0);
    EXPECT_EQ(g_api.KeltKillOwnerWindowEx(0), 1);
    EXPECT_EQ(g_api.KeltSetOwnerWindowEx64(5, proc, KELT_NOTIFY_KIND_64L), 1);
    EXPECT_EQ(g_api.KeltClearOwnerWindow(), 1);

    EXPECT_EQ(g_api.KeltSetEnumMembersProcW([](void*) -> BOOL { return 1; }), 1);
    EXPECT_EQ(g_api.KeltClearEnumMembersProc64(), 1);
    EXPECT_EQ(g_api.KeltClearEnumMembersProc(), 1);
}

// ---- Inside a running command ---------------------------------------------

struct Inside {
    // A value of -1 means the first callback has not yet run. calls counts every callback.
    int setOwner = -1, setPriority = -1, setCP = -1, running = -1, kelt = -1, calls = 0;
    std::vector<UINT> codes;
    std::vector<std::string> sources;
};
Inside g_inside;
// The code on which InsideCallback returns 0. Each test sets it before running a command.
UINT g_cancelOn = 99;

BOOL InsideCallback(HWND, UINT, UINT code, void* record) {
    g_inside.codes.push_back(code);
    if (record) g_inside.sources.push_back(static_cast<KeltNotifyInfoEx*>(record)->core.szSourceFileName);
    // The post-increment means only the first callback, while the command is running, tries the
    // re-entrant calls.
    if (g_inside.calls++ == 0) {
        g_inside.setOwner = g_api.KeltSetOwnerWindow(9);
        g_inside.setPriority = g_api.KeltSetPriority(1);
        g_inside.setCP = g_api.KeltSetCP(437);
        g_inside.running = g_api.KeltGetRunning();
        char out[64];
        // A nested command while one is running. The test expects it to be refused with
        // KELT_ERROR_ALREADY_RUNNING.
        g_inside.kelt = g_api.Kelt(0, "l x.arj", out, sizeof out);
    }
    return code == g_cancelOn ? 0 : 1;
}

std::string Fixture(const char* name) {
    fs::path p = arj_manifest::ArjFixtures() / name;
    // An empty result lets QOR_REQUIRE skip the test when the fixtures are absent, instead of
    // failing later on open.
    return fs::exists(p) ? p.string() : std::string();
}

TEST_F(ExportsHost, CallsFromInsideAnOwnerCallbackAreRefusedAndACancelLeavesTheLibraryIdle) {
    std::string archive = Fixture("m0.arj");
    QOR_REQUIRE(!archive.empty(), "ARJ fixtures not found at " << arj_manifest::ArjFixtures());
    // Both globals persist between tests, so they are reset before the run.
    g_inside = Inside{};
    g_cancelOn = KELT_NOTIFY_MEMBER_BEGIN;
    HWND window = qor::platform::CreatePlatformWindow(
        [](HWND, uint32_t, qor::platform::WPARAM, qor::platform::LPARAM) { return qor::platform::LRESULT{0}; });
    // The owner window and the Ex callback are both set, and both calls succeed.
    ASSERT_EQ(g_api.KeltSetOwnerWindow(window), 1);
    ASSERT_EQ(g_api.KeltSetOwnerWindowEx(0, InsideCallback), 1);

    char output[4096] = {};
    std::string command = "t \"" + archive + "\" -i";
    int rc = g_api.Kelt(0, command.c_str(), output, sizeof output);

    // Cancelling at member begin makes the command return the user-cancel code.
    EXPECT_EQ(rc, KELT_ERROR_USER_CANCEL);
    EXPECT_EQ(g_inside.setOwner, 0);
    EXPECT_EQ(g_inside.setPriority, 0);
    EXPECT_EQ(g_inside.setCP, 0);
    EXPECT_EQ(g_inside.running, 1);
    EXPECT_EQ(g_inside.kelt, KELT_ERROR_ALREADY_RUNNING);
    ASSERT_GE(g_inside.codes.size(), 2u);
    // The first notice is the archive begin, and its record names the archive.
    EXPECT_EQ(g_inside.codes[0], UINT{KELT_NOTIFY_ARCHIVE_BEGIN});
    EXPECT_TRUE(g_inside.sources.at(0).ends_with("m0.arj")) << g_inside.sources.at(0);
    // Nothing after the cancelled member but the end (with a null record).
    auto begin = std::find(g_inside.codes.begin(), g_inside.codes.end(), UINT{KELT_NOTIFY_MEMBER_BEGIN});
    ASSERT_NE(begin, g_inside.codes.end());
    EXPECT_EQ(g_inside.sources.at(begin - g_inside.codes.begin()), "text.txt");
    EXPECT_EQ(std::vector<UINT>(begin + 1, g_inside.codes.end()), std::vector<UINT>{KELT_NOTIFY_END});

    // Trace after the cancel: Ex is refused because the callback is still held. Killing the window
    // fails because it was already forgotten. Killing with 0 removes the callback. The window can
    // then be set again.
    EXPECT_EQ(g_api.KeltGetRunning(), 0);
    // The owner window was forgotten, the callback stays.
    EXPECT_EQ(g_api.KeltSetOwnerWindowEx(0, InsideCallback), 0);
    EXPECT_EQ(g_api.KeltKillOwnerWindowEx(window), 0);
    EXPECT_EQ(g_api.KeltKillOwnerWindowEx(0), 1);
    EXPECT_EQ(g_api.KeltSetOwnerWindow(window), 1);
    qor::platform::DestroyWindow(window);
}

TEST_F(ExportsHost, AWindowAnsweringNonzeroCancelsAndIsForgotten) {
    std::string archive = Fixture("m0.arj");
    QOR_REQUIRE(!archive.empty(), "ARJ fixtures not found at " << arj_manifest::ArjFixtures());
    // Static so the capture-free procedure can reach it. It is cleared because the static outlives
    // each test.
    static std::vector<qor::platform::WPARAM> codes;
    codes.clear();
    HWND window = qor::platform::CreatePlatformWindow(
        [](HWND, uint32_t message, qor::platform::WPARAM code, qor::platform::LPARAM) {
            // Only codes at or above 0xC000 are recorded; the library's notices arrive there, and
            // every other message gets 0.
            if (message < 0xC000) return qor::platform::LRESULT{0};
            codes.push_back(code);
            // A nonzero answer to member begin cancels the command.
            return qor::platform::LRESULT{code == KELT_NOTIFY_MEMBER_BEGIN ? 1 : 0};
        });
    ASSERT_EQ(g_api.KeltSetOwnerWindow(window), 1);
    std::string command = "t \"" + archive + "\" -i";
    // A null output buffer with size 0 is accepted.
    EXPECT_EQ(g_api.Kelt(0, command.c_str(), nullptr, 0), KELT_ERROR_USER_CANCEL);
    EXPECT_EQ(g_api.KeltGetRunning(), 0);
    // Messages are pumped before the codes are read, so any still queued reach the procedure.
    qor::platform::PumpMessages();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), qor::platform::WPARAM{KELT_NOTIFY_ARCHIVE_BEGIN});
    auto begin = std::find(codes.begin(), codes.end(), qor::platform::WPARAM{KELT_NOTIFY_MEMBER_BEGIN});
    ASSERT_NE(begin, codes.end());
    EXPECT_EQ(std::vector<qor::platform::WPARAM>(begin + 1, codes.end()),
              std::vector<qor::platform::WPARAM>{KELT_NOTIFY_END});
    // Saved so the second run can be shown to add no codes.
    size_t seen = codes.size();
    // Cleared: nothing left to kill, and the next command sends nothing.
    EXPECT_EQ(g_api.KeltKillOwnerWindowEx(0), 0);
    // With the window cleared, the same command completes with 0 and sends nothing.
    EXPECT_EQ(g_api.Kelt(0, command.c_str(), nullptr, 0), 0);
    qor::platform::PumpMessages();
    EXPECT_EQ(codes.size(), seen);
    qor::platform::DestroyWindow(window);
}

TEST_F(ExportsHost, ATenByteOutputBufferGetsNineBytesOfTheListingAndANul) {
    std::string archive = Fixture("m0.arj");
    QOR_REQUIRE(!archive.empty(), "ARJ fixtures not found at " << arj_manifest::ArjFixtures());
    std::string command = "l \"" + archive + "\"";
    char full[8192];
    // Filled with 'x' so every byte the library writes, and every byte it leaves alone, can be
    // seen.
    std::memset(full, 'x', sizeof full);
    ASSERT_EQ(g_api.Kelt(0, command.c_str(), full, sizeof full), 0);
    // The listing is longer than 9 bytes, so the 10-byte run really cuts it.
    ASSERT_GT(std::strlen(full), 9u);

    char small[16];
    std::memset(small, 'x', sizeof small);
    ASSERT_EQ(g_api.Kelt(0, command.c_str(), small, 10), 0);
    // Size 10 gives 9 listing bytes plus the NUL, and small[10] keeps its 'x'.
    EXPECT_EQ(std::string(small, 10), std::string(full, 9) + '\0');
    EXPECT_EQ(small[10], 'x');

    char none[4] = {'x', 'x', 'x', 'x'};
    // Size 0 leaves all four bytes untouched.
    ASSERT_EQ(g_api.Kelt(0, command.c_str(), none, 0), 0);
    EXPECT_EQ(std::string(none, 4), "xxxx");
}

}  // namespace
