// The process-wide user-interface service and helpers shared by backends.
#include "qor/platform/ui.h"

#include <mutex>

namespace qor::platform {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<UiService> service;
};

Installed& I() {
    static Installed* i = new Installed;  // usable from static destructors
    return *i;
}

}  // namespace

// Creates the console service on first use when none has been installed. The returned reference is
// to the object held in the shared pointer, so it stays valid only while that service is installed
// or someone still holds it.
UiService& Ui() {
    Installed& i = I();
    std::lock_guard lock(i.mutex);
    if (!i.service) i.service = MakeConsoleUi();
    return *i.service;
}

// Installs `service` and hands back the one it replaces. If none was in effect, a console service
// is made first, so the result is never null and can be reinstalled later. Installing null makes
// the next `Ui()` call create a fresh console service.
std::shared_ptr<UiService> InstallUi(std::shared_ptr<UiService> service) {
    Installed& i = I();
    std::lock_guard lock(i.mutex);
    if (!i.service) i.service = MakeConsoleUi();  // the one in effect until now
    std::shared_ptr<UiService> previous = std::move(i.service);
    i.service = std::move(service);
    return previous;
}

// Maps the type bits of `flags` to button ids in display order. Unknown types show OK alone.
std::vector<int> MessageBoxButtons(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

int MessageBoxDefault(unsigned flags) {
    const auto buttons = MessageBoxButtons(flags);
    // The default-button bits, shifted down by 8, form a zero-based index into the button list. An
    // index past the end falls back to the first button, for example index 2 with `MB_YESNO`'s two
    // buttons.
    const size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

const char* ButtonLabel(int id) {
    switch (id) {
        case IDOK: return "OK";
        case IDCANCEL: return "Cancel";
        case IDABORT: return "Abort";
        case IDRETRY: return "Retry";
        case IDIGNORE: return "Ignore";
        case IDYES: return "Yes";
        case IDNO: return "No";
        default: return "?";
    }
}

// The result a dialog gives with no user input: the request's default button and its controls
// unchanged. `checkedRadio` is the first checked radio of the first run of radios, or 0 if none is
// checked. The run ends at the first Group after a radio; a Group before any radio doesn't end it.
DialogResult DefaultDialogResult(const DialogRequest& request) {
    DialogResult r;
    r.button = request.defaultButton;
    r.controls = request.controls;
    bool seenRadio = false;
    for (const auto& c : request.controls) {
        if (c.kind == DialogControl::Radio) {
            seenRadio = true;
            if (c.checked && r.checkedRadio == 0) r.checkedRadio = c.id;
        } else if (c.kind == DialogControl::Group && seenRadio) {
            break;  // the first group of radios ends here
        }
    }
    return r;
}

}  // namespace qor::platform
