/*
 * The ACE extraction library's interface as the unpacker uses it: three
 * records, the notification the library sends while it lists or extracts,
 * and the five entry points it must export. Written down once here, for
 * the binding and for any library (or test double) that speaks it.
 *
 * On 32-bit Windows every offset is the library's own. An address field
 * is as wide as an address, so on a 64-bit build each address takes eight
 * bytes on an eight-byte boundary and the records grow; the offsets are
 * asserted below for both widths.
 */
#ifndef QOR_UNACEV2_API_H
#define QOR_UNACEV2_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ACE_CALL __stdcall
#else
#define ACE_CALL
#endif

/* Notification kind that carries a member name. */
#define ACE_NOTIFY_MEMBER 2
/* Bytes of the process-wide file list handed to the list and extract calls. */
#define ACE_FILE_LIST_SIZE 32768
/* Bytes of the destination buffer of the extraction record. */
#define ACE_FOLDER_BUFFER_SIZE 256

/* What a member notification points at: the member's name first. */
typedef struct AceMemberInfo {
    const char* name;
} AceMemberInfo;

typedef struct AceNotification {
    uint32_t kind;                /* ACE_NOTIFY_MEMBER carries a name */
    uint32_t reserved[4];
    const AceMemberInfo* member;  /* for ACE_NOTIFY_MEMBER */
} AceNotification;

/* Called by the library inside its calls; the unpacker answers 0. */
typedef int32_t(ACE_CALL* AceNotifyProc)(const AceNotification* notification);

/* Handed to ACEInitDll, zero-filled apart from these fields. */
typedef struct AceInitRecord {
    uint32_t reserved0;
    uint32_t value4;              /* 64 */
    uint32_t value8;              /* 65536 */
    uint8_t reserved12[84];
    const char* tempDir;          /* the temporary folder, ending in a separator */
    uint8_t reserved100[88];
    AceNotifyProc notify;
    uint8_t reserved192[128];
} AceInitRecord;

/* Handed to ACEList, zero-filled apart from these fields. */
typedef struct AceListRecord {
    const char* text0;            /* an empty text */
    char* fileList;               /* the process-wide file list */
    const char* text8;            /* an empty text */
    uint32_t value12;             /* 0 */
    uint8_t reserved16[128];
} AceListRecord;

/* Handed to ACEExtract, zero-filled apart from these fields. */
typedef struct AceExtractRecord {
    const char* text0;            /* an empty text */
    char* fileList;               /* holds the name of the member to extract */
    const char* text8;            /* an empty text */
    int32_t value12;              /* -1 */
    uint8_t reserved16[64];
    char* destFolder;             /* ACE_FOLDER_BUFFER_SIZE bytes, the destination */
    uint32_t value84;             /* 0 */
    char* text88;                 /* ACE_FOLDER_BUFFER_SIZE bytes, an empty text */
    uint8_t reserved92[64];
} AceExtractRecord;

#define ACE_ENTRY_INIT_DLL "ACEInitDll"
#define ACE_ENTRY_READ_ARCHIVE_DATA "ACEReadArchiveData"
#define ACE_ENTRY_LIST "ACEList"
#define ACE_ENTRY_TEST "ACETest"
#define ACE_ENTRY_EXTRACT "ACEExtract"

typedef int32_t(ACE_CALL* AceInitDllFn)(AceInitRecord* record);
typedef int32_t(ACE_CALL* AceListFn)(const char* archive, AceListRecord* record);
typedef int32_t(ACE_CALL* AceExtractFn)(const char* archive, AceExtractRecord* record);

#ifdef __cplusplus
#define ACE_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define ACE_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

ACE_STATIC_ASSERT(offsetof(AceInitRecord, value4) == 4, "init record: 4");
ACE_STATIC_ASSERT(offsetof(AceInitRecord, value8) == 8, "init record: 8");
ACE_STATIC_ASSERT(offsetof(AceInitRecord, tempDir) == 96, "init record: temporary folder");
ACE_STATIC_ASSERT(offsetof(AceListRecord, text0) == 0, "list record: 0");
#if UINTPTR_MAX == 0xFFFFFFFFu
ACE_STATIC_ASSERT(offsetof(AceNotification, member) == 20, "notification: member");
ACE_STATIC_ASSERT(offsetof(AceInitRecord, notify) == 188, "init record: callback");
ACE_STATIC_ASSERT(sizeof(AceInitRecord) == 320, "init record size");
ACE_STATIC_ASSERT(offsetof(AceListRecord, fileList) == 4, "list record: file list");
ACE_STATIC_ASSERT(offsetof(AceListRecord, text8) == 8, "list record: 8");
ACE_STATIC_ASSERT(offsetof(AceListRecord, value12) == 12, "list record: 12");
ACE_STATIC_ASSERT(sizeof(AceListRecord) == 144, "list record size");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, fileList) == 4, "extract record: file list");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, text8) == 8, "extract record: 8");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, value12) == 12, "extract record: 12");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, destFolder) == 80, "extract record: folder");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, value84) == 84, "extract record: 84");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, text88) == 88, "extract record: 88");
ACE_STATIC_ASSERT(sizeof(AceExtractRecord) == 156, "extract record size");
#else
ACE_STATIC_ASSERT(offsetof(AceNotification, member) == 24, "notification: member");
ACE_STATIC_ASSERT(offsetof(AceInitRecord, notify) == 192, "init record: callback");
ACE_STATIC_ASSERT(sizeof(AceInitRecord) == 328, "init record size");
ACE_STATIC_ASSERT(offsetof(AceListRecord, fileList) == 8, "list record: file list");
ACE_STATIC_ASSERT(offsetof(AceListRecord, text8) == 16, "list record: 8");
ACE_STATIC_ASSERT(offsetof(AceListRecord, value12) == 24, "list record: 12");
ACE_STATIC_ASSERT(sizeof(AceListRecord) == 160, "list record size");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, fileList) == 8, "extract record: file list");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, text8) == 16, "extract record: 8");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, value12) == 24, "extract record: 12");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, destFolder) == 96, "extract record: folder");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, value84) == 104, "extract record: 84");
ACE_STATIC_ASSERT(offsetof(AceExtractRecord, text88) == 112, "extract record: 88");
ACE_STATIC_ASSERT(sizeof(AceExtractRecord) == 184, "extract record size");
#endif

#ifdef __cplusplus
}
#endif

#endif /* QOR_UNACEV2_API_H */
