#pragma once
// Opening, searching and closing archive handles (the bodies of the
// exported functions, which only convert strings and records).
#include <cstdint>

#include "api/archive_handle.h"

namespace kelt {

// KeltOpenArchive (options null) and KeltOpenArchive2. Null on failure,
// with the code in LastError.
ArchiveHandle* OpenArchiveHandle(HWND window, const char* name, uint32_t mode, const char* options,
                                 bool withOptions, bool wide);
// KeltCloseArchive.
int CloseArchiveHandle(void* handle);

// KeltFindFirst / KeltFindNext: 0 found, -1 no (more) member, or an error
// code. `record` (may be null) receives the member record after 0 or -1.
int FindFirstMember(void* handle, const char* patterns, KeltMemberRecord* record, bool wide);
int FindNextMember(void* handle, KeltMemberRecord* record, bool wide);

}  // namespace kelt
