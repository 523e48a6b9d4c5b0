/*
 * The SQX library's interface as the unpacker uses it: the records a
 * caller owns and the thirteen entry points, with the argument orders the
 * unpacker calls them with. Written down once here, for the binding and for
 * any library (or test double) that speaks it.
 *
 * On 32-bit Windows every size and offset is the library's own. An address
 * field is as wide as an address, so on a 64-bit build the two list records
 * grow (offsets asserted below for both widths); the options and
 * information records hold no address and keep their sizes.
 */
#ifndef QOR_SQX_API_H
#define QOR_SQX_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define SQX_CALL __stdcall
#else
#define SQX_CALL
#endif

#define SQX_NAME_SIZE 272

/* A list of file masks: the library's own, managed by its list calls. */
typedef struct SqxMaskList {
    uintptr_t words[3];
} SqxMaskList;

/* An entry of the archive entry list: the member name after one word. */
typedef struct SqxArchiveEntry {
    uint32_t reserved0;
    char name[SQX_NAME_SIZE];     /* NUL-terminated, '\' between folders */
} SqxArchiveEntry;

/* The archive entry list that listing fills. */
typedef struct SqxEntryList {
    uintptr_t reserved0;
    SqxArchiveEntry* first;       /* 0 when the list is empty */
    uintptr_t reserved8;
} SqxEntryList;

/* Filled by listing; the unpacker reads nothing of it. */
typedef struct SqxArchiveInfo {
    uint8_t bytes[360];
} SqxArchiveInfo;

typedef struct SqxOptions {
    uint32_t size;                /* sizeof(SqxOptions), 828 */
    uint32_t reserved4;
    uint32_t value8;              /* 0 */
    char tempDir[SQX_NAME_SIZE];
    char destFolder[SQX_NAME_SIZE];
    char destFolder2[SQX_NAME_SIZE];
} SqxOptions;

/* Progress: told two values, answers 1 to go on. */
typedef int32_t(SQX_CALL* SqxProgressProc)(intptr_t value1, intptr_t value2);

typedef void(SQX_CALL* SqxInitFileListFn)(SqxMaskList* masks);
typedef void(SQX_CALL* SqxDoneFileListFn)(SqxMaskList* masks);
typedef void(SQX_CALL* SqxAddFileListFn)(const char* mask, SqxMaskList* masks);
typedef void(SQX_CALL* SqxInitArcFileListFn)(SqxEntryList* entries);
typedef void(SQX_CALL* SqxDoneArcFileListFn)(SqxEntryList* entries);
typedef int32_t(SQX_CALL* SqxListFilesFn)(const char* archive, SqxMaskList* masks,
                                          SqxEntryList* entries, SqxArchiveInfo* info,
                                          SqxOptions* options, SqxProgressProc progress,
                                          intptr_t reserved);
typedef int32_t(SQX_CALL* SqxExtractFilesFn)(const char* archive, SqxMaskList* masks,
                                             SqxOptions* options, SqxProgressProc progress,
                                             intptr_t reserved);
/* Entries the library must have but the unpacker never calls. */
typedef void(SQX_CALL* SqxUncalledFn)(void);

/* The binding record: the loaded library and its thirteen entry points,
   in the order they are resolved. */
typedef struct SqxBinding {
    void* library;
    SqxInitFileListFn initFileList;
    SqxDoneFileListFn doneFileList;
    SqxAddFileListFn addFileList;
    SqxInitArcFileListFn initArcFileList;
    SqxDoneArcFileListFn doneArcFileList;
    SqxUncalledFn addArchiveComment;
    SqxUncalledFn addFileComments;
    SqxUncalledFn addFiles;
    SqxExtractFilesFn extractFiles;
    SqxUncalledFn testFiles;
    SqxUncalledFn deleteFiles;
    SqxListFilesFn listFiles;
    SqxUncalledFn repairFiles;
} SqxBinding;

#ifdef __cplusplus
#define SQX_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define SQX_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

SQX_STATIC_ASSERT(sizeof(SqxOptions) == 828, "options record size");
SQX_STATIC_ASSERT(offsetof(SqxOptions, value8) == 8, "options: 8");
SQX_STATIC_ASSERT(offsetof(SqxOptions, tempDir) == 12, "options: temporary folder");
SQX_STATIC_ASSERT(offsetof(SqxOptions, destFolder) == 284, "options: folder");
SQX_STATIC_ASSERT(offsetof(SqxOptions, destFolder2) == 556, "options: folder again");
SQX_STATIC_ASSERT(sizeof(SqxArchiveInfo) == 360, "information record size");
SQX_STATIC_ASSERT(offsetof(SqxArchiveEntry, name) == 4, "entry: name");
SQX_STATIC_ASSERT(sizeof(SqxMaskList) == 3 * sizeof(void*), "mask list size");
SQX_STATIC_ASSERT(sizeof(SqxEntryList) == 3 * sizeof(void*), "entry list size");
SQX_STATIC_ASSERT(offsetof(SqxEntryList, first) == sizeof(void*), "entry list: first entry");
SQX_STATIC_ASSERT(sizeof(SqxBinding) == 14 * sizeof(void*), "binding record size");
SQX_STATIC_ASSERT(offsetof(SqxBinding, extractFiles) == 9 * sizeof(void*), "binding: extract");
SQX_STATIC_ASSERT(offsetof(SqxBinding, listFiles) == 12 * sizeof(void*), "binding: list");
#if UINTPTR_MAX == 0xFFFFFFFFu
SQX_STATIC_ASSERT(sizeof(SqxMaskList) == 12, "mask list: 12 bytes");
SQX_STATIC_ASSERT(offsetof(SqxEntryList, first) == 4, "entry list: first entry at 4");
SQX_STATIC_ASSERT(sizeof(SqxBinding) == 56, "binding record: 56 bytes");
#endif

#ifdef __cplusplus
}
#endif

#endif /* QOR_SQX_API_H */
