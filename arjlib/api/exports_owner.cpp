// Exports of the owner window, the owner callback and the member-enumeration
// callback.
#include "Kelt32J.h"
#include "api/export.h"
#include "frame/notify.h"
#include "frame/state.h"

namespace {

// Convert the public callback pointer types to the types the kelt setters take.
kelt::OwnerCallbackProc AsOwnerProc(KELT_OWNER_PROC proc) { return reinterpret_cast<kelt::OwnerCallbackProc>(proc); }
kelt::EnumMembersProc AsEnumProc(KELT_ENUM_PROC proc) { return reinterpret_cast<kelt::EnumMembersProc>(proc); }

// Passes no callback and the current NotifyKind, so a record kind chosen by an earlier Ex call
// stays in force.
BOOL SetOwnerWindowOnly(HWND window) {
    // Without a callback the record kind is left as it is.
    return kelt::SetOwnerWindowEx(window, nullptr, kelt::State().NotifyKind);
}

}  // namespace

KELT_EXPORT BOOL KeltSetOwnerWindow(HWND window) { return SetOwnerWindowOnly(window); }
KELT_EXPORT BOOL KeltSetOwnerWindowA(HWND window) { return SetOwnerWindowOnly(window); }
KELT_EXPORT BOOL KeltSetOwnerWindowW(HWND window) { return SetOwnerWindowOnly(window); }

// Clearing is a kill with window 0.
KELT_EXPORT BOOL KeltClearOwnerWindow(void) { return kelt::KillOwnerWindowEx(0); }

// The plain and A forms ask for NOTIFY_KIND_EX records; only the W form below asks for
// NOTIFY_KIND_EX_W.
KELT_EXPORT BOOL KeltSetOwnerWindowEx(HWND window, KELT_OWNER_PROC proc) {
    return kelt::SetOwnerWindowEx(window, AsOwnerProc(proc), kelt::NOTIFY_KIND_EX);
}
KELT_EXPORT BOOL KeltSetOwnerWindowExA(HWND window, KELT_OWNER_PROC proc) {
    return kelt::SetOwnerWindowEx(window, AsOwnerProc(proc), kelt::NOTIFY_KIND_EX);
}
KELT_EXPORT BOOL KeltSetOwnerWindowExW(HWND window, KELT_OWNER_PROC proc) {
    return kelt::SetOwnerWindowEx(window, AsOwnerProc(proc), kelt::NOTIFY_KIND_EX_W);
}

// Takes the caller's record kind as given, except NOTIFY_KIND_EX_W. That kind is refused with an
// invalid-value error and 0 before SetOwnerWindowEx is reached.
KELT_EXPORT BOOL KeltSetOwnerWindowEx64(HWND window, KELT_OWNER_PROC proc, DWORD kind) {
    if (kind == kelt::NOTIFY_KIND_EX_W) {
        // The wide record is not a kind of the 64 form.
        kelt::State().SetError(kelt::ERROR_INVALID_VALUE, kelt::SYSERR_INVALID_PARAMETER);
        return 0;
    }
    return kelt::SetOwnerWindowEx(window, AsOwnerProc(proc), kind);
}

// Both kill forms take the same path.
KELT_EXPORT BOOL KeltKillOwnerWindowEx(HWND window) { return kelt::KillOwnerWindowEx(window); }
KELT_EXPORT BOOL KeltKillOwnerWindowEx64(HWND window) { return kelt::KillOwnerWindowEx(window); }

// The plain and A forms use ENUM_KIND; the W form uses ENUM_KIND_W.
KELT_EXPORT BOOL KeltSetEnumMembersProc(KELT_ENUM_PROC proc) {
    return kelt::SetEnumMembersProc(AsEnumProc(proc), kelt::ENUM_KIND);
}
KELT_EXPORT BOOL KeltSetEnumMembersProcA(KELT_ENUM_PROC proc) {
    return kelt::SetEnumMembersProc(AsEnumProc(proc), kelt::ENUM_KIND);
}
KELT_EXPORT BOOL KeltSetEnumMembersProcW(KELT_ENUM_PROC proc) {
    return kelt::SetEnumMembersProc(AsEnumProc(proc), kelt::ENUM_KIND_W);
}
KELT_EXPORT BOOL KeltClearEnumMembersProc(void) { return kelt::ClearEnumMembersProc(); }

// Unlike the owner-window 64 form, the kind here is passed on without any check.
KELT_EXPORT BOOL KeltSetEnumMembersProc64(KELT_ENUM_PROC proc, DWORD kind) {
    return kelt::SetEnumMembersProc(AsEnumProc(proc), kind);
}
KELT_EXPORT BOOL KeltClearEnumMembersProc64(void) { return kelt::ClearEnumMembersProc(); }
