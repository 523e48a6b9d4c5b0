#pragma once
// Window handles and messages. A window is a platform object with a window
// procedure; SendMessage calls it at once, PostMessage queues the message
// for the next PumpMessages step. Hosts make such windows for the handles
// they pass to the ARJ library. Handles are opaque numbers; a stale or null
// handle is simply not a window (IsWindow false, SendMessage returns 0).
#include <cstdint>
#include <functional>
#include <string_view>

namespace qor::platform {

using HWND = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WindowProc = std::function<LRESULT(HWND, uint32_t, WPARAM, LPARAM)>;

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_USER = 0x0400;

HWND CreatePlatformWindow(WindowProc proc);
bool DestroyWindow(HWND hwnd);  // WM_DESTROY is sent first
bool IsWindow(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);  // returns whether it was disabled
bool IsWindowEnabled(HWND hwnd);

LRESULT SendMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
// Delivers every message posted so far (in posting order), including those
// posted while delivering; then lets the user-interface backend process its
// own events. Returns the number of posted messages delivered.
int PumpMessages();
// One stable number, 0xC000 and up, per name (same name, same number).
uint32_t RegisterWindowMessage(std::string_view name);

}  // namespace qor::platform
