/*
 * The RAR extraction library's interface as the unpacker uses it: the open
 * and header records and the four entry points imported by name. The
 * library and the host both include this header, so each layout is written
 * down once.
 *
 * On 32-bit Windows the open record is byte for byte the library's 28
 * bytes. An address field is as wide as an address, so on a 64-bit build
 * the open record grows (its offsets are asserted below for both widths);
 * the header record holds no address and is 572 bytes everywhere.
 */
#ifndef QOR_UNRAR_API_H
#define QOR_UNRAR_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define RAR_CALL __stdcall
#else
#define RAR_CALL
#endif

#define RAR_OPEN_EXTRACT 1   /* open record: open for extraction */
#define RAR_SKIP 0           /* RARProcessFile: pass over the member just read */
#define RAR_EXTRACT 2        /* RARProcessFile: extract the member just read */

/* Open results the unpacker has a text for; 0 is success. */
#define RAR_ERROR_NO_MEMORY 11
#define RAR_ERROR_BAD_DATA 12      /* the archive header is damaged */
#define RAR_ERROR_BAD_ARCHIVE 13   /* not an archive of a known format */
#define RAR_ERROR_OPEN 15          /* the file cannot be opened */
/* What the unpacker sets before the call, so a library that never writes
   the field is not taken for a success. */
#define RAR_OPEN_RESULT_UNSET 99

#define RAR_NAME_SIZE 260

typedef struct RarOpenRecord {
    const char* archiveName;      /* NUL-terminated */
    uint32_t openMode;            /* RAR_OPEN_EXTRACT */
    uint32_t openResult;          /* in and out: 0 when the archive opened */
    char* commentBuffer;          /* the library may put the comment here */
    uint32_t commentBufferSize;   /* bytes usable for the comment */
    uint32_t reserved[2];         /* the library's own */
} RarOpenRecord;

/* Filled by RARReadHeader. The unpacker reads the member name, a
   NUL-terminated text in the OEM code page, and the attributes (to pass
   over folders and links). */
typedef struct RarHeaderRecord {
    char archiveName[RAR_NAME_SIZE];
    char memberName[RAR_NAME_SIZE];
    uint8_t details[32];            /* flags, sizes, system, CRC, time, version, method: the library's own */
    uint32_t fileAttr;              /* Windows attributes: 0x10 a folder, 0x400 a link */
    uint8_t rest[16];               /* comment fields: the library's own */
} RarHeaderRecord;

typedef void* RarArchive;         /* the handle of an open archive */

#define RAR_ENTRY_OPEN_ARCHIVE "RAROpenArchive"
#define RAR_ENTRY_READ_HEADER "RARReadHeader"
#define RAR_ENTRY_PROCESS_FILE "RARProcessFile"
#define RAR_ENTRY_CLOSE_ARCHIVE "RARCloseArchive"

typedef RarArchive(RAR_CALL* RarOpenArchiveFn)(RarOpenRecord* record);
typedef int32_t(RAR_CALL* RarReadHeaderFn)(RarArchive archive, RarHeaderRecord* header);
/* The member goes into destPath under its stored name when destName is
   no text (a null address); 0 on success. */
typedef int32_t(RAR_CALL* RarProcessFileFn)(RarArchive archive, int32_t operation,
                                            const char* destPath, const char* destName);
typedef int32_t(RAR_CALL* RarCloseArchiveFn)(RarArchive archive);

/* Declarations for the library that exports them. */
RarArchive RAR_CALL RAROpenArchive(RarOpenRecord* record);
int32_t RAR_CALL RARReadHeader(RarArchive archive, RarHeaderRecord* header);
int32_t RAR_CALL RARProcessFile(RarArchive archive, int32_t operation, const char* destPath,
                                const char* destName);
int32_t RAR_CALL RARCloseArchive(RarArchive archive);

#ifdef __cplusplus
#define RAR_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define RAR_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

RAR_STATIC_ASSERT(offsetof(RarOpenRecord, archiveName) == 0, "open record: name");
RAR_STATIC_ASSERT(sizeof(RarHeaderRecord) == 572, "header record size");
RAR_STATIC_ASSERT(offsetof(RarHeaderRecord, memberName) == 260, "header record: member name");
RAR_STATIC_ASSERT(offsetof(RarHeaderRecord, fileAttr) == 552, "header record: attributes");
#if UINTPTR_MAX == 0xFFFFFFFFu
RAR_STATIC_ASSERT(sizeof(RarOpenRecord) == 28, "open record size");
RAR_STATIC_ASSERT(offsetof(RarOpenRecord, openMode) == 4, "open record: mode");
RAR_STATIC_ASSERT(offsetof(RarOpenRecord, openResult) == 8, "open record: result");
RAR_STATIC_ASSERT(offsetof(RarOpenRecord, commentBuffer) == 12, "open record: comment");
RAR_STATIC_ASSERT(offsetof(RarOpenRecord, commentBufferSize) == 16, "open record: comment size");
#else
RAR_STATIC_ASSERT(sizeof(RarOpenRecord) == 40, "open record size");
RAR_STATIC_ASSERT(offsetof(RarOpenRecord, openMode) == 8, "open record: mode");
RAR_STATIC_ASSERT(offsetof(RarOpenRecord, openResult) == 12, "open record: result");
RAR_STATIC_ASSERT(offsetof(RarOpenRecord, commentBuffer) == 16, "open record: comment");
RAR_STATIC_ASSERT(offsetof(RarOpenRecord, commentBufferSize) == 24, "open record: comment size");
#endif

#ifdef __cplusplus
}
#endif

#endif /* QOR_UNRAR_API_H */
