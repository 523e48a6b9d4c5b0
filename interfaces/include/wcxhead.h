/*
 * The packer plug-in interface as the unpacker uses it: the records a host
 * hands to a plug-in (".wcx") and the five entry points it imports by name.
 * Plug-ins and the host both include this header, so each layout is
 * written down once.
 *
 * On 32-bit Windows the records are byte for byte those of the interface:
 * the open record is 28 bytes, the header record 572. An address field is
 * as wide as an address, so on a 64-bit build the open record grows (its
 * offsets are asserted below for both widths); the header record holds no
 * address and is 572 bytes everywhere.
 */
#ifndef QOR_WCXHEAD_H
#define QOR_WCXHEAD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define WCX_CALL __stdcall
#else
#define WCX_CALL
#endif

/* Open modes and operations. */
#define WCX_OPEN_EXTRACT 1   /* open record: open for extraction */
#define WCX_SKIP 0           /* ProcessFile: pass over the member just read */
#define WCX_EXTRACT 2        /* ProcessFile: extract the member just read */

#define WCX_NAME_SIZE 260

/* Filled by the host before OpenArchive: zero-filled, then the archive
   name and the open mode. The host reads nothing back. */
typedef struct WcxOpenRecord {
    const char* archiveName;    /* NUL-terminated */
    int32_t openMode;           /* WCX_OPEN_EXTRACT */
    int32_t openResult;         /* the plug-in's error code, 0 by default */
    char* commentBuffer;        /* the host passes none */
    int32_t commentBufferSize;
    int32_t commentSize;
    int32_t commentState;
} WcxOpenRecord;

/* Filled by ReadHeader. The host zero-fills it before the call and reads
   the member name and the attributes (to pass over folders and links). */
typedef struct WcxHeaderRecord {
    char archiveName[WCX_NAME_SIZE];
    char memberName[WCX_NAME_SIZE]; /* NUL-terminated, '\' between folders */
    uint8_t details[32];            /* flags, sizes, system, CRC, time, version, method: the plug-in's own */
    uint32_t fileAttr;              /* Windows attributes: 0x10 a folder, 0x400 a link */
    uint8_t rest[16];               /* comment fields: the plug-in's own */
} WcxHeaderRecord;

/* An archive opened by a plug-in; 0 is a failed open. */
typedef void* WcxArchive;

/* Told the name being processed and a size; answers 1 to go on. */
typedef int32_t(WCX_CALL* WcxProcessDataProc)(const char* name, int32_t size);

/* The entry points a plug-in exports, by these names. Their results: a
   handle (0 on failure), 0 when a header was read or a member extracted. */
#define WCX_ENTRY_OPEN_ARCHIVE "OpenArchive"
#define WCX_ENTRY_READ_HEADER "ReadHeader"
#define WCX_ENTRY_PROCESS_FILE "ProcessFile"
#define WCX_ENTRY_CLOSE_ARCHIVE "CloseArchive"
#define WCX_ENTRY_SET_PROCESS_DATA_PROC "SetProcessDataProc"

typedef WcxArchive(WCX_CALL* WcxOpenArchiveFn)(WcxOpenRecord* record);
typedef int32_t(WCX_CALL* WcxReadHeaderFn)(WcxArchive archive, WcxHeaderRecord* header);
/* destPath may be an empty text or no text at all (a null address), as
   the host chooses per plug-in. A destName that is a full path is where
   the member goes; otherwise it goes to destName inside destPath. */
typedef int32_t(WCX_CALL* WcxProcessFileFn)(WcxArchive archive, int32_t operation,
                                            const char* destPath, const char* destName);
typedef int32_t(WCX_CALL* WcxCloseArchiveFn)(WcxArchive archive);
typedef void(WCX_CALL* WcxSetProcessDataProcFn)(WcxArchive archive, WcxProcessDataProc proc);

/* Declarations for a plug-in that exports them. */
WcxArchive WCX_CALL OpenArchive(WcxOpenRecord* record);
int32_t WCX_CALL ReadHeader(WcxArchive archive, WcxHeaderRecord* header);
int32_t WCX_CALL ProcessFile(WcxArchive archive, int32_t operation, const char* destPath,
                             const char* destName);
int32_t WCX_CALL CloseArchive(WcxArchive archive);
void WCX_CALL SetProcessDataProc(WcxArchive archive, WcxProcessDataProc proc);

#ifdef __cplusplus
#define WCX_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define WCX_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

WCX_STATIC_ASSERT(offsetof(WcxOpenRecord, archiveName) == 0, "open record: name");
WCX_STATIC_ASSERT(sizeof(WcxHeaderRecord) == 572, "header record size");
WCX_STATIC_ASSERT(offsetof(WcxHeaderRecord, memberName) == 260, "header record: member name");
WCX_STATIC_ASSERT(offsetof(WcxHeaderRecord, fileAttr) == 552, "header record: attributes");
#if UINTPTR_MAX == 0xFFFFFFFFu
WCX_STATIC_ASSERT(sizeof(WcxOpenRecord) == 28, "open record size");
WCX_STATIC_ASSERT(offsetof(WcxOpenRecord, openMode) == 4, "open record: mode");
WCX_STATIC_ASSERT(offsetof(WcxOpenRecord, openResult) == 8, "open record: result");
WCX_STATIC_ASSERT(offsetof(WcxOpenRecord, commentBuffer) == 12, "open record: comment");
#else
WCX_STATIC_ASSERT(sizeof(WcxOpenRecord) == 40, "open record size");
WCX_STATIC_ASSERT(offsetof(WcxOpenRecord, openMode) == 8, "open record: mode");
WCX_STATIC_ASSERT(offsetof(WcxOpenRecord, openResult) == 12, "open record: result");
WCX_STATIC_ASSERT(offsetof(WcxOpenRecord, commentBuffer) == 16, "open record: comment");
#endif

#ifdef __cplusplus
}
#endif

#endif /* QOR_WCXHEAD_H */
