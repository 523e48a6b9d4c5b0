#include "qor/platform/break_signal.h"

#include <signal.h>

#include <atomic>

namespace qor::platform {
namespace {

std::atomic<bool> g_break{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnBreak(int) { g_break.store(true, std::memory_order_relaxed); }

}  // namespace

void CatchBreakSignal() {
    struct sigaction sa {};
    sa.sa_handler = OnBreak;
    sigemptyset(&sa.sa_mask);
    // The next SIGINT takes the default action again; interrupted system
    // calls resume, so no read or write of the program fails half-way.
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
}

bool BreakSignaled() { return g_break.load(std::memory_order_relaxed); }

void ClearBreakSignal() { g_break.store(false, std::memory_order_relaxed); }

}  // namespace qor::platform
