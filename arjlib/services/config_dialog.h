#pragma once
// The two-page configuration dialog, described as data for the
// user-interface service. The main page edits the settings of both
// sections; its "local" button opens the second page; its save button
// stores the working copy; OK takes it into the settings of this load.
#include <optional>
#include <string>

#include "qor/platform/ui.h"
#include "services/settings.h"

namespace kelt {

// Control ids of the main page.
enum ConfigMainIds : int {
    IDC_DEFAULT_DIR = 401,
    IDC_DIR_ABSOLUTE = 403,
    IDC_DIR_RELATIVE = 404,
    IDC_OW_YES = 406,
    IDC_OW_QUERY = 407,
    IDC_OW_NO = 408,
    IDC_EXTRACT_ATTRIBUTE = 409,
    IDC_JUNK_DIRECTORY = 410,
    IDC_LOCAL_PAGE = 411,
    IDC_SAVE = 412,
    IDC_LEVEL0 = 414,
    IDC_LEVEL1 = 415,
    IDC_LEVEL3 = 416,
};
// Control ids of the local page.
enum ConfigLocalIds : int {
    IDC_MATCH_LEVEL = 501,
    IDC_MAKE_DIRECTORY = 502,
    IDC_DISK_SPACE = 503,
    IDC_TOTAL_BAR = 504,
    IDC_FV_MODE = 505,
    IDC_USE_OLD_LOG = 507,
    IDC_USE_MFILE = 509,
};

// The pages as the service renders them, filled from `working`.
qor::platform::DialogRequest MainPageRequest(const StoredSettings& working, qor::platform::HWND owner);
qor::platform::DialogRequest LocalPageRequest(const StoredSettings& working, qor::platform::HWND owner);

// Takes the final control states of a page into the working copy (controls
// the result does not mention keep their values).
void ReadMainPage(const qor::platform::DialogResult& result, StoredSettings& working);
void ReadLocalPage(const qor::platform::DialogResult& result, StoredSettings& working);

// Runs the dialog over `settings`: 1 after OK (the settings then hold the
// working copy), 0 after Cancel. Save stores the working copy and keeps
// the dialog open.
int RunConfigDialog(StoredSettings& settings, qor::platform::HWND owner);

// The whole of KeltConfigDialog after its argument checks: refuses while
// the library is running (0x801F), runs the dialog as a call of its own
// (InCall set, options from the settings) and returns its result. After OK
// `optionString` receives the option string.
int ConfigDialogCall(qor::platform::HWND owner, std::string* optionString, std::u16string* optionStringW);

}  // namespace kelt
