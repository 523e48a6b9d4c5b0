// Window objects, their procedures and the posted-message queue. Meant for
// one user-interface thread; the tables are guarded so that another thread
// cannot corrupt them, and no lock is held while a procedure runs.
#include "qor/platform/window.h"
#include "qor/platform/win_errors.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "qor/platform/fs.h"
#include "qor/platform/ui.h"

namespace qor::platform {
namespace {

// The procedure is held through a shared pointer so that a caller can copy it, drop the lock and
// still run it safely if the window is erased meanwhile.
struct Window {
    std::shared_ptr<WindowProc> proc;
    bool enabled = true;
};

struct Posted {
    HWND hwnd;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

struct State {
    std::mutex mutex;
    std::map<HWND, Window> windows;
    HWND next = 0x10010;  // handles are never reused
    std::deque<Posted> queue;
    std::map<std::string, uint32_t> registered;  // by lower-cased name
    // Registered message ids run from here up to 0xFFFF, which gives 16384 names.
    uint32_t nextMessage = 0xC000;
};

State& S() {
    static State* s = new State;  // outlives every static destructor that may still post
    return *s;
}

// Returns a copy of the procedure pointer taken under the lock, or null for an unknown handle.
// Callers then run it unlocked.
std::shared_ptr<WindowProc> ProcOf(HWND hwnd) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(hwnd);
    return it == s.windows.end() ? nullptr : it->second.proc;
}

}  // namespace

HWND CreatePlatformWindow(WindowProc proc) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    HWND h = s.next;
    s.next += 4;
    s.windows[h] = Window{std::make_shared<WindowProc>(std::move(proc)), true};
    return h;
}

// `WM_DESTROY` is sent with the lock released, while the window is still in the table. If the
// procedure destroys its own window during that call, the erase finds nothing and this returns
// false.
bool DestroyWindow(HWND hwnd) {
    auto proc = ProcOf(hwnd);
    if (!proc) {
        SetLastError(win::ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (*proc) (*proc)(hwnd, WM_DESTROY, 0, 0);
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.windows.erase(hwnd) == 1;
}

bool IsWindow(HWND hwnd) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.windows.count(hwnd) == 1;
}

// Returns whether the window was disabled before the call, not whether the call succeeded. An
// unknown handle also gives false, but sets the last error.
bool EnableWindow(HWND hwnd, bool enable) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end()) {
        SetLastError(win::ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    const bool wasDisabled = !it->second.enabled;
    it->second.enabled = enable;
    return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(hwnd);
    return it != s.windows.end() && it->second.enabled;
}

// Runs the procedure synchronously on the caller's thread. It returns 0 for an unknown handle or
// an empty procedure.
LRESULT SendMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto proc = ProcOf(hwnd);
    if (!proc) {
        SetLastError(win::ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return *proc ? (*proc)(hwnd, message, wParam, lParam) : 0;
}

bool PostMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.windows.count(hwnd) == 0) {
        SetLastError(win::ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    s.queue.push_back(Posted{hwnd, message, wParam, lParam});
    return true;
}

// Takes one message per lock so that procedures may post more; those are delivered in this same
// call. Messages for windows destroyed after posting are dropped and not counted. The UI service
// is pumped once the queue is empty.
int PumpMessages() {
    State& s = S();
    int delivered = 0;
    while (true) {
        Posted m;
        std::shared_ptr<WindowProc> proc;
        {
            std::lock_guard lock(s.mutex);
            if (s.queue.empty()) break;
            m = s.queue.front();
            s.queue.pop_front();
            auto it = s.windows.find(m.hwnd);
            if (it == s.windows.end()) continue;  // destroyed since posting
            proc = it->second.proc;
        }
        if (*proc) (*proc)(m.hwnd, m.message, m.wParam, m.lParam);
        ++delivered;
    }
    Ui().pump();
    return delivered;
}

uint32_t RegisterWindowMessage(std::string_view name) {
    if (name.empty()) {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only ASCII letters are folded, so "MyMsg" and "MYMSG" share an id; other bytes are compared
    // as they are.
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.registered.find(key);
    if (it != s.registered.end()) return it->second;
    // Names already registered are still found after the range runs out; only new names fail.
    if (s.nextMessage > 0xFFFF) {
        SetLastError(win::ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const uint32_t id = s.nextMessage++;
    s.registered.emplace(std::move(key), id);
    return id;
}

}  // namespace qor::platform
