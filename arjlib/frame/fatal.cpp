// Raising and handling fatal errors, and the clean-up actions that upper
// layers register for them.
#include "frame/fatal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/call_frame.h"
#include "frame/errors.h"
#include "frame/state.h"
#include "qor/platform/window.h"

namespace kelt {

// One registered clean-up action: `stage` decides when HandleFatal runs it, and a non-empty `name`
// lets a later registration replace it.
struct Cleanup {
    int id;
    CleanupStage stage;
    std::string name;
    std::function<void()> action;
};

struct CleanupList {
    std::vector<Cleanup> actions;
    int nextId = 1;
};

namespace {

// Kept in the process part of the state, so registrations persist across calls until unregistered.
CleanupList& Cleanups() { return PartOf(State().Process.FatalCleanups); }

// What the frame itself does after the registered actions of each stage.
void BuiltinStage(CleanupStage stage) {
    LibraryState& s = State();
    switch (stage) {
        case CleanupStage::PumpMessages:
            qor::platform::PumpMessages();
            break;
        case CleanupStage::Windows:
            s.CallWindow = 0;
            s.DialogParent = 0;
            s.OwnerWindow = 0;  // the owner callback stays set
            break;
        default:
            break;
    }
}

// The order in which HandleFatal runs the stages; each stage runs its registered actions, then the
// built-in step. Actions registered for a stage not listed here never run.
constexpr CleanupStage kStages[] = {
    CleanupStage::ArchiveFile, CleanupStage::OutputFile,     CleanupStage::IndexFile,
    CleanupStage::LogFile,     CleanupStage::OwnerWindow,    CleanupStage::PumpMessages,
    CleanupStage::ProgressWindow, CleanupStage::WorkBuffers, CleanupStage::Font,
    CleanupStage::Windows,
};

}  // namespace

void Fatal(int code, const char* operation, const char* file) {
    // Null operation or file become ""; HandleFatal turns an empty file back into a null argument
    // for the report.
    throw FatalError(code, operation ? operation : "", file ? file : "", false);
}

void FatalSys(int code, uint32_t systemError, const char* operation, const char* file) {
    // Stored before the throw, so the report of a code whose system-error flag is set shows this
    // number.
    State().LastSystemError = systemError;
    Fatal(code, operation, file);
}

void FatalData(int code, const char* operation, const char* file) {
    State().LastSystemError = SYSERR_INVALID_DATA;
    // Marked as damaged data, which suppresses the message box when the command is Test.
    throw FatalError(code, operation ? operation : "", file ? file : "", true);
}

int RegisterFatalCleanup(CleanupStage stage, const char* name, std::function<void()> action) {
    CleanupList& list = Cleanups();
    std::string key = name ? name : "";
    // A non-empty name that is already registered gets its stage and action replaced, keeping its
    // id and position; an empty name never matches and is always appended.
    if (!key.empty()) {
        auto it = std::find_if(list.actions.begin(), list.actions.end(),
                               [&](const Cleanup& c) { return c.name == key; });
        if (it != list.actions.end()) {
            it->stage = stage;
            it->action = std::move(action);
            return it->id;
        }
    }
    int id = list.nextId++;
    list.actions.push_back({id, stage, std::move(key), std::move(action)});
    return id;
}

void UnregisterFatalCleanup(int id) {
    auto& actions = Cleanups().actions;
    actions.erase(std::remove_if(actions.begin(), actions.end(), [id](const Cleanup& c) { return c.id == id; }),
                  actions.end());
}

int HandleFatal(const FatalError& error) {
    // While a fatal error is being handled, a new one only returns its code, with no report and no
    // clean-up.
    if (State().Process.HandlingFatal) return error.code();  // a fatal error while handling one is ignored
    State().Process.HandlingFatal = true;
    LibraryState& s = State();
    bool box = !(error.damagedData() && s.Options.Command == CommandKind::Test);
    try {
        ReportErrorEx(error.code(), error.operation().c_str(), error.file().empty() ? nullptr : error.file().c_str(),
                      box);
    } catch (...) {
    }
    // A busy refusal (0x801F) is reported but runs no clean-up stage.
    if (error.code() != ERROR_ALREADY_RUNNING) {
        // Copy: an action may register or unregister others.
        std::vector<Cleanup> actions = Cleanups().actions;
        for (CleanupStage stage : kStages) {
            for (const Cleanup& c : actions) {
                if (c.stage != stage || !c.action) continue;
                try {
                    c.action();
                } catch (...) {
                }
            }
            try {
                // The built-in step of a stage runs after that stage's registered actions; its
                // exceptions are swallowed like theirs.
                BuiltinStage(stage);
            } catch (...) {
            }
        }
    }
    // Cleared at the end, so the next fatal error is handled in full.
    State().Process.HandlingFatal = false;
    return error.code();
}

}  // namespace kelt
