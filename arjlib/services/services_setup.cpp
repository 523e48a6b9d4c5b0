/*
 * Hooks the services into the frame once, guarded by a process-state flag set before anything
 * else. Stored settings become the settings source, each call's enter step resets answers and the
 * temp folder, and its leave step ends progress and closes that call level's files.
 */
#include "services/services_setup.h"

#include "frame/call_frame.h"
#include "frame/settings_source.h"
#include "frame/state.h"
#include "services/directories.h"
#include "services/file_layer.h"
#include "services/progress.h"
#include "services/questions.h"
#include "services/settings.h"

namespace kelt {

void InstallServices() {
    bool& installed = State().Process.ServicesInstalled;
    if (installed) return;
    installed = true;
    InstallSettings(MakeStoredSettingsSource());
    RegisterEnterHook([] {
        ResetAnswers();
        State().TempDir = FindTempFolder();
    });
    RegisterLeaveHook([] {
        ProgressDestroy();
        CloseOpenFiles(State().CallLevel);
    });
}

}  // namespace kelt
