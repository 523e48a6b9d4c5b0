#pragma once
// Binding to the SQX library "somelibs\sqx.dll", loaded afresh for every
// archive and freed after it. The wrappers do nothing (and answer -1 where
// the entry has a result) when the library or the entry is not bound, so a
// missing library makes every archive fail without a message.
#include <string>

#include "sqx_api.h"

namespace qor::bindings::uSQX_Ctrl {

// Zero-fills the record and binds the library at `path` with all thirteen
// entry points: 0 when they are all there, -1 otherwise (the record is then
// zero again).
int Load(SqxBinding& binding, const std::string& path);
// Frees the library (a record without one is left as it is) and zero-fills
// the record.
void Unload(SqxBinding& binding);

void InitFileList(const SqxBinding& binding, SqxMaskList& masks);
void AddFileList(const SqxBinding& binding, const char* mask, SqxMaskList& masks);
void DoneFileList(const SqxBinding& binding, SqxMaskList& masks);
void InitArcFileList(const SqxBinding& binding, SqxEntryList& entries);
void DoneArcFileList(const SqxBinding& binding, SqxEntryList& entries);
int32_t ListFiles(const SqxBinding& binding, const std::string& archive, SqxMaskList& masks,
                  SqxEntryList& entries, SqxArchiveInfo& info, SqxOptions& options);
int32_t ExtractFiles(const SqxBinding& binding, const std::string& archive, SqxMaskList& masks,
                     SqxOptions& options);

// The file part of a stored name: what follows its last backslash or
// colon (all of it when it has neither).
std::string MemberFileName(const std::string& stored);

// Extracts the members matching the archive's first member's file name
// into `dest` (ending in a backslash), through the library at
// `libraryPath`; returns that file name, or empty text when the archive
// listed nothing or the name cannot be a file there. `tempDir` is the
// library's temporary folder.
std::string ExtractFirstWith(const std::string& libraryPath, const std::string& archive,
                             const std::string& dest, const std::string& tempDir);
// The same through the program's "somelibs\sqx.dll".
std::string ExtractFirst(const std::string& archive, const std::string& dest,
                         const std::string& tempDir);

}  // namespace qor::bindings::uSQX_Ctrl
