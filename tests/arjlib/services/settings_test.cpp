/*
 * Tests the stored settings of the library. It covers reading and writing them through the
 * file-backed registry, turning them into the option string returned to the caller, applying them
 * to CommandOptions, and the configuration dialog shown through the scripted user interface,
 * including when it is called through the built library's exports. ReadStoredSettings turns
 * registry values into StoredSettings, BuildOptionString and ApplySettings consume the result, and
 * WriteStoredSettings stores it back. The fixture clears CurrentSettings before and after each
 * test because the dialog reads and changes that shared value. The last part checks how the dialog
 * font is taken from a binary registry record.
 */
#include "services/settings.h"

#include <dlfcn.h>

#include <filesystem>

#include "frame/call_frame.h"
#include "frame/settings_source.h"
#include "qor/platform/registry.h"
#include "services/config_dialog.h"
#include "arjlib/services/testutil/services_fixture.h"
#include "testutil/requirement.h"

namespace kelt {
namespace {

namespace reg = qor::platform::registry;
namespace ui = qor::platform;

class Settings_ : public testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        CurrentSettings() = StoredSettings{};
    }
    void TearDown() override {
        CurrentSettings() = StoredSettings{};
        ServicesTest::TearDown();
    }
};

TEST_F(Settings_, DefaultsWithoutARegistryFileGiveTheDefaultOptionString) {
    // No registry file exists at the start, so every value comes from the built-in defaults.
    ASSERT_FALSE(std::filesystem::exists(reg::FilePath()));
    StoredSettings s = ReadStoredSettings();
    EXPECT_TRUE(s.DirectoryAbsolute);
    EXPECT_EQ(s.OverWriteMode, OverWriteSetting::Query);
    EXPECT_EQ(s.BadPathLevel, 1);
    EXPECT_EQ(s.AlwaysOpen, 1);
    EXPECT_EQ(s.UseMFile, 1);
    EXPECT_EQ(s.FDDCheck, 1);
    EXPECT_EQ(s.Kelt32Version, 104);
    // The narrow string ends with a space; the wide form below has none.
    EXPECT_EQ(BuildOptionString(s), "-+jf -jyc-o- -jd- -htp1 ");
    EXPECT_EQ(BuildOptionStringW(s), u"-+jf -jyc-o- -jd- -htp1");
}

TEST_F(Settings_, OptionStringFollowsEverySetting) {
    struct Case { void (*edit)(StoredSettings&); const char* expected; };
    // Each case edits one default setting, or one group of them, and expects the full string.
    const Case cases[] = {
        {[](StoredSettings& s) { s.DirectoryAbsolute = false; }, "-+jf- -jyc-o- -jd- -htp1 "},
        {[](StoredSettings& s) { s.OverWriteMode = OverWriteSetting::AssumeYes; }, "-+jf -jyc+o+ -jd- -htp1 "},
        {[](StoredSettings& s) { s.OverWriteMode = OverWriteSetting::AssumeNo; }, "-+jf -c+n+ -jd- -htp1 "},
        {[](StoredSettings& s) {
             // These four together give the -phjjd0a+ group, and level 3 gives -htp3.
             s.MatchLevel = 1;
             s.JunkDirectory = 1;
             s.DiskSpaceCheck = 1;
             s.ExtractAttribute = 1;
             s.BadPathLevel = 3;
         },
         "-+jf -jyc-o- -phjjd0a+ -htp3 "},
        {[](StoredSettings& s) { s.BadPathLevel = 0; }, "-+jf -jyc-o- -jd- -htp0 "},
    };
    for (const Case& c : cases) {
        StoredSettings s;
        c.edit(s);
        EXPECT_EQ(BuildOptionString(s), c.expected);
    }
}

TEST_F(Settings_, StoredValuesAreReadAsTheTableSays) {
    struct Case { const char* key; const char* name; uint32_t value; void (*check)(const StoredSettings&); };
    // Each case stores one value and checks how it reads: BadPathLevel 2 reads as 1 while 0 and 3
    // stay, DirectoryMode 5 means absolute, OverWriteMode 0 and 2 map to AssumeYes and AssumeNo
    // while 7 falls back to Query, and 0xFFFFFFFF in TotalBar reads as -1.
    const Case cases[] = {
        {SETTINGS_KEY_COMMON, "BadPathLevel", 2, [](const StoredSettings& s) { EXPECT_EQ(s.BadPathLevel, 1); }},
        {SETTINGS_KEY_COMMON, "BadPathLevel", 3, [](const StoredSettings& s) { EXPECT_EQ(s.BadPathLevel, 3); }},
        {SETTINGS_KEY_COMMON, "BadPathLevel", 0, [](const StoredSettings& s) { EXPECT_EQ(s.BadPathLevel, 0); }},
        {SETTINGS_KEY_COMMON, "DirectoryMode", 5, [](const StoredSettings& s) { EXPECT_TRUE(s.DirectoryAbsolute); }},
        {SETTINGS_KEY_COMMON, "DirectoryMode", 0, [](const StoredSettings& s) { EXPECT_FALSE(s.DirectoryAbsolute); }},
        {SETTINGS_KEY_COMMON, "OverWriteMode", 0,
         [](const StoredSettings& s) { EXPECT_EQ(s.OverWriteMode, OverWriteSetting::AssumeYes); }},
        {SETTINGS_KEY_COMMON, "OverWriteMode", 2,
         [](const StoredSettings& s) { EXPECT_EQ(s.OverWriteMode, OverWriteSetting::AssumeNo); }},
        {SETTINGS_KEY_COMMON, "OverWriteMode", 7,
         [](const StoredSettings& s) { EXPECT_EQ(s.OverWriteMode, OverWriteSetting::Query); }},
        {SETTINGS_KEY_KELT32, "TotalBar", 0xFFFFFFFFu, [](const StoredSettings& s) { EXPECT_EQ(s.TotalBar, -1); }},
        {SETTINGS_KEY_KELT32, "UseMFile", 0, [](const StoredSettings& s) { EXPECT_EQ(s.UseMFile, 0); }},
        {SETTINGS_KEY_KELT32, "Kelt32Version", 250, [](const StoredSettings& s) { EXPECT_EQ(s.Kelt32Version, 250); }},
    };
    for (const Case& c : cases) {
        // Each value is set, read and then deleted, so the next case starts again from the
        // defaults.
        ASSERT_TRUE(reg::SetDword(c.key, c.name, c.value));
        SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.value));
        c.check(ReadStoredSettings());
        ASSERT_TRUE(reg::DeleteValue(c.key, c.name));
    }
    ASSERT_TRUE(reg::SetString(SETTINGS_KEY_COMMON, "DefaultDir", "/tmp/out/x"));
    // Forward slashes in DefaultDir are read back as backslashes.
    EXPECT_EQ(ReadStoredSettings().DefaultDir, "\\tmp\\out\\x");
}

TEST_F(Settings_, SaveWritesBothSectionsAndReadsBack) {
    StoredSettings s;
    s.DefaultDir = "\\data\\out";
    s.DirectoryAbsolute = false;
    s.OverWriteMode = OverWriteSetting::AssumeNo;
    s.ExtractAttribute = 1;
    s.JunkDirectory = 1;
    s.BadPathLevel = 3;
    s.MatchLevel = 1;
    s.DiskSpaceCheck = 1;
    s.MakeDirectoryMode = 1;
    s.TotalBar = 1;
    s.FVMode = 1;
    s.UseOldLog = 1;
    s.UseMFile = 0;
    // Values go to both keys: OverWriteMode to the common key, as 2 for AssumeNo, and UseMFile to
    // the KELT32 key.
    ASSERT_TRUE(WriteStoredSettings(s));
    EXPECT_EQ(reg::GetDword(SETTINGS_KEY_COMMON, "OverWriteMode"), 2u);
    EXPECT_EQ(reg::GetDword(SETTINGS_KEY_KELT32, "UseMFile"), 0u);
    StoredSettings back = ReadStoredSettings();
    EXPECT_EQ(back.DefaultDir, s.DefaultDir);
    EXPECT_FALSE(back.DirectoryAbsolute);
    EXPECT_EQ(back.OverWriteMode, OverWriteSetting::AssumeNo);
    EXPECT_EQ(back.BadPathLevel, 3);
    EXPECT_EQ(back.ExtractAttribute, 1);
    EXPECT_EQ(back.JunkDirectory, 1);
    EXPECT_EQ(back.MatchLevel, 1);
    EXPECT_EQ(back.DiskSpaceCheck, 1);
    EXPECT_EQ(back.MakeDirectoryMode, 1);
    EXPECT_EQ(back.TotalBar, 1);
    EXPECT_EQ(back.FVMode, 1);
    EXPECT_EQ(back.UseOldLog, 1);
    EXPECT_EQ(back.UseMFile, 0);
    // The read-back settings give the same groups the separate edits of the option string test
    // give.
    EXPECT_EQ(BuildOptionString(back), "-+jf- -c+n+ -phjjd0a+ -htp3 ");
}

TEST_F(Settings_, ApplyingWithAndWithoutSettings) {
    StoredSettings s;
    s.OverWriteMode = OverWriteSetting::AssumeNo;
    s.ExtractAttribute = 0;
    s.MakeDirectoryMode = 1;
    s.MatchLevel = 1;
    s.BadPathLevel = 3;
    s.UseMsgBeep = 1;

    CommandOptions with;
    // With settings applied, the default DirectoryAbsolute gives KeepRoot, AssumeNo gives
    // UPDATE_NEW_ONLY, and ExtractAttribute 0 gives AnyAttribute 0; MakeDirectoryMode, MatchLevel
    // and UseMsgBeep give YesCreateDir, FullPathMatch and Beep.
    ApplySettings(s, with, true);
    EXPECT_EQ(with.FullPathMode, FullPath::KeepRoot);
    EXPECT_EQ(with.UpdateMode, UPDATE_NEW_ONLY);
    EXPECT_EQ(with.AnyAttribute, 0);
    EXPECT_EQ(with.YesCreateDir, 1);
    EXPECT_EQ(with.FullPathMatch, 1);
    EXPECT_EQ(with.DiskSpaceCheck, 0);
    EXPECT_EQ(with.PathCheckLevel, 3);
    EXPECT_EQ(with.Beep, 1);

    CommandOptions without;
    // Without settings the same fields fall back to Relative, UPDATE_ALL, AnyAttribute 1 and
    // DiskSpaceCheck 1, while BadPathLevel still sets PathCheckLevel to 3.
    ApplySettings(s, without, false);
    EXPECT_EQ(without.FullPathMode, FullPath::Relative);
    EXPECT_EQ(without.UpdateMode, UPDATE_ALL);
    EXPECT_EQ(without.AnyAttribute, 1);
    EXPECT_EQ(without.YesCreateDir, 0);
    EXPECT_EQ(without.FullPathMatch, 0);
    EXPECT_EQ(without.DiskSpaceCheck, 1);
    EXPECT_EQ(without.PathCheckLevel, 3);

    // The enter step applies the stored settings before a command line's
    // "-+" turns them off: nothing of them may stay behind.
    for (OverWriteSetting overwrite : {OverWriteSetting::AssumeYes, OverWriteSetting::AssumeNo}) {
        s.OverWriteMode = overwrite;
        CommandOptions both;
        // Applying with and then without must undo AssumeYes and AssumeNo alike.
        ApplySettings(s, both, true);
        ApplySettings(s, both, false);
        EXPECT_EQ(both.YesOverwrite, 0);
        EXPECT_EQ(both.UpdateMode, UPDATE_ALL);
        EXPECT_EQ(both.FullPathMatch, 0);
        EXPECT_EQ(both.FullPathMode, FullPath::Relative);
    }

    // TotalBar and FVMode: -1 applies even without settings, 1 only with.
    for (int32_t stored : {1, -1}) {
        StoredSettings t;
        t.TotalBar = stored;
        t.FVMode = stored;
        CommandOptions a, b;
        ApplySettings(t, a, true);
        ApplySettings(t, b, false);
        // TotalBar sets TotalBar and FVMode sets EasyDialog, both as 1.
        EXPECT_EQ(a.TotalBar, 1);
        EXPECT_EQ(a.EasyDialog, 1);
        EXPECT_EQ(b.TotalBar, stored == -1 ? 1 : 0);
        EXPECT_EQ(b.EasyDialog, stored == -1 ? 1 : 0);
    }
}

TEST_F(Settings_, TheFrameAppliesStoredSettingsAtTheEnterStep) {
    ASSERT_TRUE(reg::SetDword(SETTINGS_KEY_COMMON, "OverWriteMode", 0));
    ASSERT_TRUE(reg::SetDword(SETTINGS_KEY_COMMON, "BadPathLevel", 0));
    ASSERT_TRUE(reg::SetDword(SETTINGS_KEY_KELT32, "CauseLoop", 1));
    // The previous source is kept and put back at the end, so other tests keep theirs.
    auto previous = InstallSettings(MakeStoredSettingsSource());
    EXPECT_TRUE(kelt::Settings().causeLoop());
    {
        CallFrame frame;
        // enter applies the stored values: OverWriteMode 0 gives YesOverwrite 1, and BadPathLevel
        // 0 gives PathCheckLevel 0.
        ASSERT_EQ(frame.enter(), 0);
        EXPECT_EQ(Options().YesOverwrite, 1);
        EXPECT_EQ(Options().PathCheckLevel, 0);
    }
    InstallSettings(previous);
}

TEST(DecideSystemBar, UseProglessBarAndTheBarRequest) {
    struct Case { int32_t stored; int32_t barMode; int32_t easy; bool expected; };
    // Stored -1 gives false even with BarMode 1 and EasyDialog 1, and stored 1 gives true even
    // with BarMode -1. With stored 0, BarMode 1 gives true, BarMode 0 follows EasyDialog, and
    // BarMode -1 gives false. Stored 5 with BarMode 0 and EasyDialog 1 gives true, as 0 would.
    const Case cases[] = {
        {-1, 1, 1, false}, {1, -1, 0, true}, {0, 1, 0, true}, {0, 0, 1, true},
        {0, 0, 0, false},  {0, -1, 1, false}, {5, 0, 1, true},
    };
    for (const Case& c : cases) {
        StoredSettings s;
        s.UseProglessBar = c.stored;
        CommandOptions o;
        o.BarMode = static_cast<ProgressBar>(c.barMode);
        o.EasyDialog = c.easy;
        EXPECT_EQ(DecideSystemBar(s, o), c.expected) << c.stored << " " << c.barMode << " " << c.easy;
    }
}

// The configuration dialog through the user-interface service.
class ConfigDialog : public Settings_ {};

const ui::DialogControl& FindControl(const ui::DialogRequest& page, int id) {
    for (const auto& c : page.controls)
        if (c.id == id) return c;
    // On a miss the failure is recorded and a static empty control is returned, so the caller's
    // reference stays valid.
    static const ui::DialogControl none;
    ADD_FAILURE() << "no control " << id;
    return none;
}

ui::DialogResult Button(int id) {
    ui::DialogResult r;
    r.button = id;
    return r;
}

ui::DialogResult Choose(const ui::DialogRequest& page, int button, std::initializer_list<std::pair<int, bool>> checks,
                        const char* editText = nullptr) {
    ui::DialogResult r;
    r.button = button;
    // Starts from the page as shown, so controls that are not listed keep their state.
    r.controls = page.controls;
    for (auto& c : r.controls) {
        for (auto [id, on] : checks) {
            if (c.id != id) continue;
            // Radios whose ids share the same id / 3 count as one group; for example, checking id
            // 10 clears 9 and 11.
            if (c.kind == ui::DialogControl::Radio && on) {
                // one radio per group: clear the others of the same group
                for (auto& o : r.controls)
                    if (o.kind == ui::DialogControl::Radio && o.id / 3 == id / 3 && o.id != id) o.checked = false;
            }
            c.checked = on;
        }
        // editText replaces the text of the default-directory edit.
        if (editText && c.id == IDC_DEFAULT_DIR) c.text = editText;
    }
    return r;
}

TEST_F(ConfigDialog, OkWithTheDefaultsGivesTheDefaultString) {
    std::string text = "garbage";
    // With no scripted answer the dialog returns OK, the old text is replaced by the option
    // string, and the result is 1.
    EXPECT_EQ(ConfigDialogCall(0, &text, nullptr), 1);
    EXPECT_EQ(text, "-+jf -jyc-o- -jd- -htp1 ");
    ASSERT_EQ(ui_->events().size(), 1u);
    const ui::DialogRequest& page = ui_->events()[0].dialog;
    auto checked = [&page](int id) { return FindControl(page, id).checked; };
    EXPECT_TRUE(checked(IDC_DIR_ABSOLUTE));
    EXPECT_TRUE(checked(IDC_OW_QUERY));
    EXPECT_TRUE(checked(IDC_LEVEL1));
    EXPECT_FALSE(std::filesystem::exists(reg::FilePath()));  // OK alone stores nothing
    // InCall is cleared again when the dialog returns.
    EXPECT_FALSE(State().InCall);
}

TEST_F(ConfigDialog, StoredLevelThreeChecksTheThirdButton) {
    ASSERT_TRUE(reg::SetDword(SETTINGS_KEY_COMMON, "BadPathLevel", 3));
    CurrentSettings() = ReadStoredSettings();
    // MainPageRequest builds the page from the settings, so the page can be checked without
    // showing it.
    ui::DialogRequest page = MainPageRequest(CurrentSettings(), 0);
    EXPECT_TRUE(FindControl(page, IDC_LEVEL3).checked);
    EXPECT_FALSE(FindControl(page, IDC_LEVEL1).checked);
}

TEST_F(ConfigDialog, CancelReturnsZeroAndChangesNothing) {
    ui::DialogRequest page = MainPageRequest(CurrentSettings(), 0);
    // AssumeYes is checked on the page, but the answer is Cancel.
    ui_->answerDialog(Choose(page, ui::IDCANCEL, {{IDC_OW_YES, true}}));
    std::string text = "untouched";
    // Cancel returns 0, leaves text as it was and keeps CurrentSettings at Query.
    EXPECT_EQ(ConfigDialogCall(0, &text, nullptr), 0);
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(CurrentSettings().OverWriteMode, OverWriteSetting::Query);
}

TEST_F(ConfigDialog, LocalPageOkAndCancelThenSaveThenOk) {
    StoredSettings defaults;
    // These requests are built from the defaults only to shape the scripted answers, which carry
    // the control states.
    ui::DialogRequest main = MainPageRequest(defaults, 0);
    ui::DialogRequest local = LocalPageRequest(defaults, 0);
    // 1: open the local page; check MatchLevel and DiskSpaceCheck; OK.
    ui_->answerDialog(Button(IDC_LOCAL_PAGE));
    ui_->answerDialog(Choose(local, ui::IDOK, {{IDC_MATCH_LEVEL, true}, {IDC_DISK_SPACE, true}}));
    // 2: open it again, uncheck MatchLevel, Cancel: the main page keeps it.
    ui_->answerDialog(Button(IDC_LOCAL_PAGE));
    ui_->answerDialog(Choose(local, ui::IDCANCEL, {{IDC_MATCH_LEVEL, false}}));
    // 3: change the overwrite mode and the directory and save.
    ui_->answerDialog(Choose(main, IDC_SAVE, {{IDC_OW_YES, true}}, "/srv/out"));
    // 4: OK.
    ui_->answerDialog(Button(ui::IDOK));
    std::string text;
    EXPECT_EQ(ConfigDialogCall(0, &text, nullptr), 1);
    // AssumeYes gives -jyc+o+, and the local choices kept from step 1 give -pjd0.
    EXPECT_EQ(text, "-+jf -jyc+o+ -pjd0 -htp1 ");
    // The pages shown: main, local, main, local, main, main; the last main
    // page shows the saved choice.
    const auto& events = ui_->events();
    // Save writes the registry and shows the main page again, which is why two main pages come
    // last.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_TRUE(FindControl(events[5].dialog, IDC_OW_YES).checked);
    // The directory typed with forward slashes is shown and stored with backslashes.
    EXPECT_EQ(FindControl(events[5].dialog, IDC_DEFAULT_DIR).text, "\\srv\\out");
    EXPECT_EQ(reg::GetDword(SETTINGS_KEY_COMMON, "OverWriteMode"), 0u);
    EXPECT_EQ(reg::GetDword(SETTINGS_KEY_KELT32, "MatchLevel"), 1u);
    EXPECT_EQ(reg::GetString(SETTINGS_KEY_COMMON, "DefaultDir"), "\\srv\\out");
}

TEST_F(ConfigDialog, RefusedWhileACallRuns) {
    State().InCall = true;
    std::string text;
    // A dialog requested while InCall is set is refused with ERROR_ALREADY_RUNNING and
    // SYSERR_BUSY.
    EXPECT_EQ(ConfigDialogCall(0, &text, nullptr), ERROR_ALREADY_RUNNING);
    EXPECT_EQ(State().LastSystemError, SYSERR_BUSY);
    State().InCall = false;
    // The only event allowed is a message box; no dialog page may come first.
    EXPECT_TRUE(ui_->events().empty() || ui_->events()[0].kind == ui::ScriptedEvent::MessageBox);
}

// The exported function, loaded as a host loads the library.
TEST_F(ConfigDialog, ExportWithNoRegistryFileAnsweredOk) {
    std::string path = std::string(QOR_BIN_DIR) + "/somelibs/Kelt32J.DLL";
    QOR_REQUIRE(std::filesystem::exists(path), "Kelt32J.DLL is not built: " << path);
    ASSERT_FALSE(std::filesystem::exists(reg::FilePath()));
    // RTLD_NOW resolves every symbol at load, so a library that cannot be bound fails here with
    // the dlerror text.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Narrow = int (*)(ui::HWND, char*, int);
    using Wide = int (*)(ui::HWND, char16_t*, int);
    auto plain = reinterpret_cast<Narrow>(dlsym(lib, "KeltConfigDialog"));
    auto a = reinterpret_cast<Narrow>(dlsym(lib, "KeltConfigDialogA"));
    auto w = reinterpret_cast<Wide>(dlsym(lib, "KeltConfigDialogW"));
    ASSERT_TRUE(plain && a && w);
    // The 'x' fill shows that the terminator is written.
    char buffer[513];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // With no scripted answer the result is 1, and both narrow entries write the string with its
    // trailing space.
    EXPECT_EQ(plain(0, buffer, 0), 1);
    EXPECT_STREQ(buffer, "-+jf -jyc-o- -jd- -htp1 ");
    EXPECT_EQ(a(0, buffer, 0), 1);
    EXPECT_STREQ(buffer, "-+jf -jyc-o- -jd- -htp1 ");
    char16_t wide[513];
    EXPECT_EQ(w(0, wide, 0), 1);
    // The wide entry writes the string without the trailing space.
    EXPECT_EQ(std::u16string(wide), u"-+jf -jyc-o- -jd- -htp1");
    EXPECT_EQ(plain(0, nullptr, 0), 1);  // no buffer: the dialog still runs
    ui_->answerDialog(Button(ui::IDCANCEL));
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // Cancel returns 0.
    EXPECT_EQ(plain(0, buffer, 0), 0);
    EXPECT_EQ(buffer[0], '\0');  // cleared on entry in any case
    // The library stays loaded, as in a host, until the process ends.
}

}  // namespace
}  // namespace kelt

#include "services/dialog_font.h"

namespace kelt {
namespace {

// Builds a 92-byte zeroed record: the 32-bit height goes little-endian into bytes 0 to 3, and up
// to 31 UTF-16 units of the face go in from byte 28, so the bytes after the face stay zero and end
// it.
std::vector<uint8_t> FontRecord(int32_t height, const std::u16string& face) {
    std::vector<uint8_t> r(92, 0);
    for (int i = 0; i < 4; ++i) r[i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
    for (size_t i = 0; i < face.size() && i < 31; ++i) {
        r[28 + 2 * i] = static_cast<uint8_t>(face[i]);
        r[29 + 2 * i] = static_cast<uint8_t>(face[i] >> 8);
    }
    return r;
}

TEST_F(Settings_, DialogFontFromTheMessageFontRecord) {
    DialogFont none = ChooseDialogFont(Language::Japanese);
    // Without a MessageFont record, the Japanese default face at 10 points is chosen.
    EXPECT_EQ(none.face, "ＭＳ ゴシック");
    EXPECT_EQ(none.pointSize, 10);
    const char* key = "Control Panel\\desktop\\windowmetrics";
    ASSERT_TRUE(reg::SetBinary(key, "MessageFont", FontRecord(-12, u"Noto Sans")));
    DialogFont f = ChooseDialogFont(Language::English);
    EXPECT_EQ(f.face, "Noto Sans");
    // A height of -12 gives 9 points, with the face taken from the record.
    EXPECT_EQ(f.pointSize, 9);
    ASSERT_TRUE(reg::SetBinary(key, "MessageFont", FontRecord(11, u"")));
    f = ChooseDialogFont(Language::English);
    // An empty face falls back to the default face, while the positive height 11 stays 11.
    EXPECT_EQ(f.face, "MS Sans Serif");
    EXPECT_EQ(f.pointSize, 11);
    ASSERT_TRUE(reg::SetBinary(key, "MessageFont", {1, 2, 3}));  // too short: the defaults
    // A record shorter than expected gives the default 10 points.
    EXPECT_EQ(ChooseDialogFont(Language::English).pointSize, 10);
}

}  // namespace
}  // namespace kelt
