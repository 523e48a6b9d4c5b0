/*
 * Turns MemberWalk calls into the shared integer result codes of the entry points. Opening makes a
 * walk that the caller owns, and each header read advances it and fills two fixed-size text
 * fields. Processing acts on the member that the last read gave. Any exception thrown inside
 * becomes kWalkNoMemory.
 */
#include "reader/header_entries.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qor/platform/codepage.h"

namespace qor::outside {

void CopyText(const std::string& text, char* field, size_t size) {
    if (!field || size == 0) return;
    // Keeps one byte for the NUL, so with size 5 "archive" becomes "arch".
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

MemberWalk* OpenWalk(const char* path, int32_t& result) {
    if (!path) {
        result = kWalkCannotOpen;
        return nullptr;
    }
    // The nothrow allocation lets a failed new report kWalkNoMemory; every failing path below
    // deletes the walk, so only kWalkOk hands one out.
    auto* walk = new (std::nothrow) MemberWalk;
    if (!walk) {
        result = kWalkNoMemory;
        return nullptr;
    }
    try {
        switch (walk->Open(path)) {
        case OpenOutcome::Opened: result = kWalkOk; return walk;
        case OpenOutcome::CannotOpen: result = kWalkCannotOpen; break;
        case OpenOutcome::NotAnArchive: result = kWalkBadArchive; break;
        }
    } catch (...) {
        result = kWalkNoMemory;
    }
    delete walk;
    return nullptr;
}

int32_t ReadWalkHeader(MemberWalk* walk, char* archiveName, char* memberName, size_t fieldSize, bool oemNames,
                       uint32_t& attributes) {
    if (!walk) return kWalkBadData;
    try {
        const EntryInfo* member = walk->Next();
        // An end that the reader marks as failed means damaged headers rather than the last
        // member.
        if (!member) return walk->damaged() ? kWalkBadData : kWalkEndOfArchive;
        switch (member->kind) {
        case EntryKind::Folder: attributes = 0x10; break;
        case EntryKind::Other: attributes = 0x400; break;
        case EntryKind::File: attributes = 0x20; break;
        }
        CopyText(walk->path(), archiveName, fieldSize);
        const std::string name = walk->HeaderName();
        // When the OEM conversion gives nothing, the UTF-8 name is copied as it is.
        CopyText(oemNames ? platform::Utf8ToOem(name).value_or(name) : name, memberName, fieldSize);
        return kWalkOk;
    } catch (...) {
        return kWalkNoMemory;
    }
}

int32_t ProcessWalkMember(MemberWalk* walk, int32_t operation, const char* destPath, const char* destName) {
    if (!walk) return kWalkBadData;
    try {
        switch (operation) {
        // Skipping reads no data; the next header read moves past the member.
        case kWalkSkip: return kWalkOk;
        case kWalkTest: return walk->Test() ? kWalkOk : kWalkBadData;
        case kWalkExtract: return walk->Extract(destPath, destName) ? kWalkOk : kWalkCannotExtract;
        default: return kWalkCannotExtract;
        }
    } catch (...) {
        return kWalkNoMemory;
    }
}

}  // namespace qor::outside
