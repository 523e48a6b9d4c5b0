// Filling and delivering owner notification records, the member-enumeration
// record, and the setters and killers of both.
#include "frame/notify.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/alloc.h"
#include "frame/byte_order.h"
#include "frame/call_frame.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "frame/wide.h"
#include "qor/platform/window.h"

namespace kelt {

// The notification record of the running command (shared memory on
// Windows; here simply owned by this module).
struct NotifyRun {
    // Sized to the layout's kind when a notifying command begins, and empty otherwise. A callback
    // gets it from its start, a window from the core offset.
    std::vector<uint8_t> record;
    // Set only while notifications are sent; NotifyActive tests it, and Core and the filling
    // routines dereference it without checking.
    const NotifyLayout* layout = nullptr;
    HWND disabledWindow = 0;  // the call's window, disabled by the library
};

namespace {

NotifyRun& Run() { return PartOf(State().Process.Notify); }

// Serves both NotifyEnd and the fatal clean-up. Releasing the capacity as well leaves no record
// held between commands.
void FreeRecord() {
    NotifyRun& run = Run();
    run.record.clear();
    run.record.shrink_to_fit();
    run.layout = nullptr;
}

// Re-enables only a window this module disabled and then forgets it, so running from both the
// clean-up and NotifyEnd enables it once.
void EnableCallWindow() {
    NotifyRun& run = Run();
    if (run.disabledWindow) {
        qor::platform::EnableWindow(run.disabledWindow, true);
        run.disabledWindow = 0;
    }
}

void RegisterCleanups() {
    bool& done = State().Process.NotifyCleanupsRegistered;
    // The flag keeps registration to once per process. The window is re-enabled at stage 50,
    // before the record is freed at stage 80.
    if (done) return;
    done = true;
    RegisterFatalCleanup(CleanupStage::OwnerWindow, "notify:enable-window", EnableCallWindow);
    RegisterFatalCleanup(CleanupStage::WorkBuffers, "notify:record", FreeRecord);
}

// A name into a field of NAME_FIELD_CHARS characters: at most 513 of them
// and a NUL, the rest zero.
void PutName(uint8_t* base, uint32_t offset, bool wide, std::string_view name) {
    if (offset == NO_FIELD) return;
    uint8_t* p = base + offset;
    if (wide) {
        char16_t units[NAME_FIELD_CHARS] = {};
        // The limit of 514 leaves room for the NUL. The array's zeros pad the field, and all 516
        // units are written little-endian.
        AnsiToWide(name, units, NAME_MAX_CHARS + 1);
        for (uint32_t i = 0; i < NAME_FIELD_CHARS; ++i) PutLE16(p + 2 * i, units[i]);
    } else {
        char bytes[NAME_FIELD_CHARS] = {};
        CopyAnsi(name, bytes, NAME_MAX_CHARS + 1);
        std::memcpy(p, bytes, NAME_FIELD_CHARS);
    }
}

std::string GetName(const uint8_t* base, uint32_t offset, bool wide) {
    const uint8_t* p = base + offset;
    if (wide) {
        std::u16string units;
        for (uint32_t i = 0; i < NAME_FIELD_CHARS; ++i) {
            char16_t c = GetLE16(p + 2 * i);
            // Reading stops at the first zero unit or after 516 units, so an unterminated field
            // yields at most 516 characters.
            if (!c) break;
            units.push_back(c);
        }
        return WideToAnsi(std::u16string_view(units));
    }
    const char* s = reinterpret_cast<const char*>(p);
    return std::string(s, strnlen(s, NAME_FIELD_CHARS));
}

// An 8-character text field (7 characters and NUL), bytes or units.
void PutShortText(uint8_t* base, uint32_t offset, bool wide, std::string_view text) {
    if (offset == NO_FIELD) return;
    uint8_t* p = base + offset;
    for (size_t i = 0; i < 8; ++i) {
        // The eighth place is always NUL. In a wide field each byte is widened through uint8_t, so
        // bytes above 0x7F become units 0x80 to 0xFF.
        char c = i < text.size() && i < 7 ? text[i] : '\0';
        if (wide)
            PutLE16(p + 2 * i, static_cast<uint8_t>(c));
        else
            p[i] = static_cast<uint8_t>(c);
    }
}

void Put32(uint8_t* base, uint32_t offset, uint32_t v) {
    if (offset != NO_FIELD) PutLE32(base + offset, v);
}
void Put16(uint8_t* base, uint32_t offset, uint16_t v) {
    if (offset != NO_FIELD) PutLE16(base + offset, v);
}
void Put64(uint8_t* base, uint32_t offset, uint64_t v) {
    if (offset != NO_FIELD) PutLE64(base + offset, v);
}
// Kinds without 64-bit sizes keep only the low 32 bits: 0x100000005 is written as 5.
void PutSize(uint8_t* base, uint32_t offset, bool sizes64, uint64_t v) {
    if (offset == NO_FIELD) return;
    if (sizes64)
        PutLE64(base + offset, v);
    else
        PutLE32(base + offset, static_cast<uint32_t>(v));
}

uint8_t* Core() {
    NotifyRun& run = Run();
    return run.record.data() + run.layout->core;
}

void SetSourceDestination(std::string_view source, std::string_view destination) {
    NotifyRun& run = Run();
    const NotifyLayout& l = *run.layout;
    uint8_t* core = Core();
    PutName(core, l.basic.source, l.basic.wide, source);
    PutName(core, l.basic.destination, l.basic.wide, destination);
    // Only the 64-bit kinds hold the names a second time as narrow text. For the Ex kinds these
    // offsets are NO_FIELD and are skipped.
    PutName(run.record.data(), l.sourceCopy, false, source);
    PutName(run.record.data(), l.destinationCopy, false, destination);
}

// Hands the record to the callback or the window; a cancel is the fatal
// error 0x8020 naming `operation`.
void Deliver(uint32_t code, const char* operation) {
    LibraryState& s = State();
    NotifyRun& run = Run();
    bool cancel = false;
    if (s.OwnerCallback) {
        // A callback sees the whole record and cancels by returning 0. A window gets only the core
        // and cancels by answering nonzero. With neither set, nothing is sent and nothing cancels.
        cancel = s.OwnerCallback(s.OwnerWindow, s.NotifyMessage, code, run.record.data()) == 0;
    } else if (s.OwnerWindow) {
        cancel = qor::platform::SendMessage(s.OwnerWindow, s.NotifyMessage, code,
                                            reinterpret_cast<qor::platform::LPARAM>(Core())) != 0;
    }
    // The fatal error unwinds through the registered clean-ups, which re-enable the call's window
    // and free this record.
    if (cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, operation);
}

}  // namespace

const NotifyLayout* NotifyLayoutOf(uint32_t kind) {
    switch (kind) {
        case NOTIFY_KIND_EX: return &NotifyInfoEx;
        case NOTIFY_KIND_EX_W: return &NotifyInfoExW;
        case NOTIFY_KIND_64: return &NotifyInfo64;
        case NOTIFY_KIND_64L: return &NotifyInfo64L;
        default: return nullptr;
    }
}

const EnumLayout* EnumLayoutOf(uint32_t kind) {
    switch (kind) {
        case ENUM_KIND: return &MemberInfo;
        case ENUM_KIND_64: return &MemberInfo64;
        case ENUM_KIND_W: return &MemberInfoW;
        case ENUM_KIND_64W: return &MemberInfo64W;
        default: return nullptr;
    }
}

std::string MethodText(int method) {
    std::string text = "-ar";
    // Method 3 gives "-ar3"; a method outside 0..9, such as 12 or -1, gives "-ar0".
    text += static_cast<char>('0' + (method >= 0 && method <= 9 ? method : 0));
    return text;
}

void NotifyCommandBegin(HWND callWindow, bool notify) {
    RegisterCleanups();
    NotifyRun& run = Run();
    FreeRecord();
    run.disabledWindow = 0;
    // Only a live, enabled window is disabled and remembered, so EnableCallWindow re-enables only
    // a window this command disabled.
    if (callWindow && qor::platform::IsWindow(callWindow) && qor::platform::IsWindowEnabled(callWindow)) {
        qor::platform::EnableWindow(callWindow, false);
        run.disabledWindow = callWindow;
    }
    if (!notify) return;
    const NotifyLayout* layout = NotifyLayoutOf(State().NotifyKind);
    // An unknown NotifyKind falls back to the Ex record rather than sending nothing.
    if (!layout) layout = &NotifyInfoEx;
    run.layout = layout;
    run.record.assign(layout->kind, 0);
}

bool NotifyActive() { return Run().layout != nullptr; }

const uint8_t* NotifyRecord() { return NotifyActive() ? Run().record.data() : nullptr; }

void NotifyMemberScan(std::string_view memberName) {
    if (!NotifyActive()) return;
    SetSourceDestination(memberName, "");
    Deliver(NotifyMemberScanCode, "SetDlgFileName");
}

void NotifyArchiveBegin(std::string_view archivePath) {
    if (!NotifyActive()) return;
    NotifyRun& run = Run();
    // Everything but the reserved leading bytes of the 64-bit kinds.
    std::fill(run.record.begin() + run.layout->core, run.record.end(), 0);
    // Clearing from the core drops the previous archive's member fields before the new path is
    // sent.
    SetSourceDestination(archivePath, "");
    Deliver(NotifyArchiveBeginCode, "SetDlgArcName");
}

void NotifyMemberBegin(const NotifyMember& m) {
    if (!NotifyActive()) return;
    NotifyRun& run = Run();
    const NotifyLayout& l = *run.layout;
    uint8_t* r = run.record.data();
    uint8_t* core = Core();
    // The core keeps only the low 32 bits of the size; the kind's own size field below gets the
    // full value where it is 64 bits wide.
    PutLE32(core + l.basic.fileSize, static_cast<uint32_t>(m.originalSize));
    PutLE32(core + l.basic.written, 0);
    SetSourceDestination(m.name, m.destination);
    PutSize(r, l.originalSize, l.sizes64, m.originalSize);
    PutSize(r, l.compressedSize, l.sizes64, m.compressedSize);
    PutSize(r, l.written, l.sizes64, 0);
    Put32(r, l.attributes, m.attributes);
    Put32(r, l.crc, m.crc);
    Put32(r, l.osType, m.osType);
    // The ratio is held at 0xFFFF, so a member that grew a hundredfold still fits the field.
    Put16(r, l.ratio, RatioField(m.compressedSize, m.originalSize));
    Put16(r, l.date, m.dosDate);
    Put16(r, l.time, m.dosTime);
    Put64(r, l.createTime, m.createTime);
    Put64(r, l.accessTime, m.accessTime);
    Put64(r, l.writeTime, m.writeTime);
    PutShortText(r, l.attributeText, l.basic.wide, AttributeText(m.attributes));
    PutShortText(r, l.methodText, l.basic.wide, MethodText(m.method));
    Deliver(NotifyMemberBeginCode, "SetDlgFileName");
}

void NotifyProgress(uint64_t written) {
    if (!NotifyActive()) return;
    NotifyRun& run = Run();
    const NotifyLayout& l = *run.layout;
    // The core's counter keeps only the low 32 bits of the count, while a kind with 64-bit sizes
    // keeps all of it.
    PutLE32(Core() + l.basic.written, static_cast<uint32_t>(written));
    PutSize(run.record.data(), l.written, l.sizes64, written);
    Deliver(NotifyProgressCode, "SetParcent");
}

void NotifyEnd() {
    LibraryState& s = State();
    if (NotifyActive()) {
        // The end notice cannot cancel: the callback's answer is ignored, and the window message
        // is posted, not sent, so no answer is awaited.
        if (s.OwnerCallback)
            s.OwnerCallback(s.OwnerWindow, s.NotifyMessage, NotifyEndCode, nullptr);
        else if (s.OwnerWindow)
            qor::platform::PostMessage(s.OwnerWindow, s.NotifyMessage, NotifyEndCode, 0);
        FreeRecord();
    }
    // Runs even without notifications, because NotifyCommandBegin disables the call's window
    // either way.
    EnableCallWindow();
}

// ---- Member enumeration ---------------------------------------------------

bool EnumMembersActive() {
    const LibraryState& s = State();
    return s.EnumActive && s.EnumCallback && s.EnumRecord;
}

bool AskEnumMembers(uint32_t operation, const NotifyMember& m, std::string& destination) {
    LibraryState& s = State();
    // Without an active callback, or with an unknown kind, every member is kept.
    if (!EnumMembersActive()) return true;
    const EnumLayout* l = EnumLayoutOf(s.EnumKind);
    if (!l) return true;
    uint8_t* r = static_cast<uint8_t*>(s.EnumRecord);
    Put32(r, l->operation, operation);
    PutSize(r, l->originalSize, l->sizes64, m.originalSize);
    PutSize(r, l->compressedSize, l->sizes64, m.compressedSize);
    Put32(r, l->attributes, m.attributes);
    Put32(r, l->crc, m.crc);
    Put32(r, l->hostData, m.hostData);
    Put16(r, l->ratio, RatioField(m.compressedSize, m.originalSize));
    Put64(r, l->createTime, m.createTime);
    Put64(r, l->accessTime, m.accessTime);
    Put64(r, l->writeTime, m.writeTime);
    PutName(r, l->name, l->wide, m.name);
    bool extract = operation == ENUM_OP_EXTRACT;
    PutName(r, l->destination, l->wide, extract ? std::string_view(destination) : std::string_view());
    // The output path comes back only when the callback changed the field:
    // a path the field cannot hold (longer than 513 characters, or no UTF-8
    // for a wide record, which then holds "-ERR-") stays as it was.
    const size_t fieldBytes = NAME_FIELD_CHARS * (l->wide ? 2 : 1);
    const std::vector<uint8_t> given(r + l->destination, r + l->destination + fieldBytes);
    // A zero answer skips the member and leaves `destination` unchanged.
    if (s.EnumCallback(r) == 0) return false;
    if (extract && std::memcmp(given.data(), r + l->destination, fieldBytes) != 0)
        destination = GetName(r, l->destination, l->wide);
    return true;
}

// ---- Setters and killers ----------------------------------------------------

int SetOwnerWindowEx(HWND window, OwnerCallbackProc callback, uint32_t kind) {
    LibraryState& s = State();
    s.ClearErrors();
    // The kind is checked first and, unlike the other refusals, records an invalid-parameter
    // error.
    if (!NotifyLayoutOf(kind)) {
        s.SetError(ERROR_INVALID_VALUE, SYSERR_INVALID_PARAMETER);
        return 0;
    }
    // Refused during a call or while a callback is registered; KillOwnerWindowEx must clear the
    // callback first.
    if (RunningInCall() || s.OwnerCallback) return 0;
    if (!callback) {
        // A window alone is accepted only when none is set yet, and NotifyKind is then left as it
        // was.
        if (s.OwnerWindow) return 0;
        s.OwnerWindow = window;
        return 1;
    }
    // With a callback, the window argument is not stored; the callback later receives whatever
    // OwnerWindow already holds.
    s.OwnerCallback = callback;
    s.NotifyKind = kind;
    return 1;
}

int KillOwnerWindowEx(HWND window) {
    LibraryState& s = State();
    s.ClearErrors();
    if (Running()) return 0;
    // Fails when nothing is registered. A zero `window` clears any registration; a nonzero one
    // clears only a matching window.
    if (!s.OwnerWindow && !s.OwnerCallback) return 0;
    if (window && window != s.OwnerWindow) return 0;
    s.OwnerWindow = 0;
    s.OwnerCallback = nullptr;
    return 1;
}

namespace {

void DropEnumRecord() {
    LibraryState& s = State();
    if (s.EnumActive && s.EnumRecord) {
        // Only a block the allocator still tracks is freed. The level is lowered only when the
        // current level is the one saved at registration.
        if (IsTracked(s.EnumRecord)) Free(s.EnumRecord);
        // The level raised when the callback was set ends here.
        if (s.CallLevel == s.EnumLevel && s.CallLevel > 0) LowerCallLevel();
    }
    s.EnumRecord = nullptr;
    s.EnumCallback = nullptr;
    s.EnumActive = false;
}

}  // namespace

int SetEnumMembersProc(EnumMembersProc callback, uint32_t kind) {
    LibraryState& s = State();
    s.ClearErrors();
    const EnumLayout* layout = EnumLayoutOf(kind);
    if (!layout) {
        s.SetError(ERROR_INVALID_VALUE, SYSERR_INVALID_PARAMETER);
        return 0;
    }
    // A null callback is refused without touching an existing registration.
    if (!callback) return 0;
    // Any earlier record is dropped first, so at most one record and one raised level exist at a
    // time.
    DropEnumRecord();
    // The level stays raised until DropEnumRecord lowers it; EnumLevel saves it for that
    // comparison.
    int level = RaiseCallLevel();
    auto* record = static_cast<uint8_t*>(TryAllocate(layout->kind, "KeltSetEnumMembersProcSub:lpEnumMembInfo"));
    if (!record) {
        // On a failed allocation the level just raised is undone, and the earlier callback stays
        // cleared.
        LowerCallLevel();
        return 0;
    }
    PutLE32(record + layout->recordSize, layout->kind);
    s.EnumRecord = record;
    s.EnumKind = kind;
    s.EnumCallback = callback;
    s.EnumActive = true;
    s.EnumLevel = level;
    return 1;
}

int ClearEnumMembersProc() {
    State().ClearErrors();
    DropEnumRecord();
    return 1;
}

}  // namespace kelt
