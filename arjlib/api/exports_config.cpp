// Exports of the configuration dialog: KeltConfigDialog in its plain, A and
// W forms. The dialog itself is services/config_dialog.
#include <cstring>
#include <string>

#include "frame/call_frame.h"
#include "frame/state.h"
#include "frame/wide.h"
#include "services/config_dialog.h"
#include "services/services_setup.h"

// C linkage and default visibility keep these export names unmangled and visible from the shared
// object.
#define KELT_CONFIG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The options buffer holds 513 units: 513 bytes in the narrow form and 513 char16_t (1026 bytes
// checked) in the wide form.
constexpr size_t kOptionBufferSize = 513;

// The services' settings source and frame hooks are installed when the
// library is loaded.
const bool g_servicesInstalled = (kelt::InstallServices(), true);

// Clears the buffer and refuses while a command runs. It then checks that the full 513 bytes are
// writable. A null options pointer hands the dialog a null text pointer.
int ConfigDialogNarrow(kelt::HWND owner, char* options) {
    if (options) options[0] = '\0';
    if (kelt::RefuseWhileRunning()) return kelt::ReportBusy("KeltConfigDialog");
    if (options && !kelt::Writable(options, kOptionBufferSize)) {
        kelt::State().SetError(kelt::ERROR_INVALID_VALUE, kelt::SYSERR_INVALID_PARAMETER);
        return kelt::ERROR_INVALID_VALUE;
    }
    kelt::State().WideCall = false;
    std::string text;
    int result = kelt::ConfigDialogCall(owner, options ? &text : nullptr, nullptr);
    // The text is copied only on a nonzero result; on zero the caller's buffer stays the empty
    // string written at the start.
    if (result != 0 && options) kelt::CopyAnsi(text, options, kOptionBufferSize);
    return result;
}

}  // namespace

KELT_CONFIG_EXPORT int KeltConfigDialog(kelt::HWND owner, char* options, int /*mode*/) {
    return ConfigDialogNarrow(owner, options);
}

KELT_CONFIG_EXPORT int KeltConfigDialogA(kelt::HWND owner, char* options, int /*mode*/) {
    return ConfigDialogNarrow(owner, options);
}

KELT_CONFIG_EXPORT int KeltConfigDialogW(kelt::HWND owner, char16_t* options, int /*mode*/) {
    (void)g_servicesInstalled;
    if (options) options[0] = u'\0';
    if (kelt::RefuseWhileRunning()) return kelt::ReportBusy("KeltConfigDialog");
    if (options && !kelt::Writable(options, kOptionBufferSize * sizeof(char16_t))) {
        kelt::State().SetError(kelt::ERROR_INVALID_VALUE, kelt::SYSERR_INVALID_PARAMETER);
        return kelt::ERROR_INVALID_VALUE;
    }
    // WideCall is true only for the duration of the dialog call and is reset to false right after
    // it.
    kelt::State().WideCall = true;
    std::u16string text;
    int result = kelt::ConfigDialogCall(owner, nullptr, options ? &text : nullptr);
    kelt::State().WideCall = false;
    if (result != 0 && options) {
        // Copies at most 512 units: a 600-unit text gives options[0..511] plus a terminator at
        // options[512].
        size_t n = std::min(text.size(), kOptionBufferSize - 1);
        std::memcpy(options, text.data(), n * sizeof(char16_t));
        options[n] = u'\0';
    }
    return result;
}
