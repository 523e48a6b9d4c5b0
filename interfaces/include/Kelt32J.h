/*
 * Kelt32J: ARJ extraction library with the common archiver API.
 *
 * Every function is exported undecorated with C linkage from the shared
 * object somelibs/Kelt32J.DLL. Functions that take or return strings come
 * in three forms: the plain name and an A form take ANSI strings (UTF-8
 * here); the W form takes UTF-16 (char16_t). Results are 0 for success or an
 * error code 0x8005..0x804C; BOOL results are 1 or 0; getters return -1 or
 * 0xFFFF on error and leave the code for KeltGetLastError.
 *
 * The library runs one operation at a time: a call made while another is
 * running (from another thread, or from inside an owner callback) is
 * refused, commands with KELT_ERROR_ALREADY_RUNNING.
 */
#ifndef KELT32J_H
#define KELT32J_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ------------------------------------------------------ */

#ifndef KELT32J_NO_WINTYPES
typedef uintptr_t HWND;   /* a window handle of the platform layer (0: none) */
typedef int BOOL;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef uint64_t ULONGLONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef struct KELT_FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;
#endif

/* An open archive (opaque). */
typedef void* HARC;

/* ---- Error codes ------------------------------------------------------ */

#define KELT_ERROR_DISK_SPACE 0x8005
#define KELT_ERROR_READ_ONLY 0x8006
#define KELT_ERROR_USER_SKIP 0x8007
#define KELT_ERROR_UNKNOWN_TYPE 0x8008
#define KELT_ERROR_METHOD 0x8009
#define KELT_ERROR_PASSWORD_FILE 0x800A
#define KELT_ERROR_VERSION 0x800B
#define KELT_ERROR_FILE_CRC 0x800C
#define KELT_ERROR_FILE_OPEN 0x800D
#define KELT_ERROR_MORE_FRESH 0x800E
#define KELT_ERROR_NOT_EXIST 0x800F
#define KELT_ERROR_ALREADY_EXIST 0x8010
#define KELT_ERROR_TOO_MANY_FILES 0x8011
#define KELT_ERROR_MAKEDIRECTORY 0x8012
#define KELT_ERROR_CANNOT_WRITE 0x8013
#define KELT_ERROR_HUFFMAN_CODE 0x8014
#define KELT_ERROR_COMMENT_HEADER 0x8015
#define KELT_ERROR_HEADER_CRC 0x8016
#define KELT_ERROR_HEADER_BROKEN 0x8017
#define KELT_ERROR_ARC_FILE_OPEN 0x8018
#define KELT_ERROR_NOT_ARC_FILE 0x8019
#define KELT_ERROR_CANNOT_READ 0x801A
#define KELT_ERROR_FILE_STYLE 0x801B
#define KELT_ERROR_COMMAND_NAME 0x801C
#define KELT_ERROR_MORE_HEAP_MEMORY 0x801D
#define KELT_ERROR_ENOUGH_MEMORY 0x801E
#define KELT_ERROR_ALREADY_RUNNING 0x801F
#define KELT_ERROR_USER_CANCEL 0x8020
#define KELT_ERROR_HARC_ISNOT_OPENED 0x8021
#define KELT_ERROR_NOT_SEARCH_MODE 0x8022
#define KELT_ERROR_NOT_SUPPORT 0x8023
#define KELT_ERROR_TIME_STAMP 0x8024
#define KELT_ERROR_TMP_OPEN 0x8025
#define KELT_ERROR_LONG_FILE_NAME 0x8026
#define KELT_ERROR_ARC_READ_ONLY 0x8027
#define KELT_ERROR_SAME_NAME_FILE 0x8028
#define KELT_ERROR_NOT_FIND_ARC_FILE 0x8029
#define KELT_ERROR_RESPONSE_READ 0x802A
#define KELT_ERROR_NOT_FILENAME 0x802B
#define KELT_ERROR_TMP_COPY 0x802C
#define KELT_ERROR_EOF 0x802D
#define KELT_ERROR_ADD_TO_LARC 0x802E
#define KELT_ERROR_TMP_BACK_SPACE 0x802F
#define KELT_ERROR_SHARING 0x8030
#define KELT_ERROR_NOT_FIND_FILE 0x8031
#define KELT_ERROR_LOG_FILE 0x8032
#define KELT_ERROR_NO_DEVICE 0x8033
#define KELT_ERROR_GET_ATTRIBUTES 0x8034
#define KELT_ERROR_SET_ATTRIBUTES 0x8035
#define KELT_ERROR_GET_INFORMATION 0x8036
#define KELT_ERROR_GET_POINT 0x8037
#define KELT_ERROR_SET_POINT 0x8038
#define KELT_ERROR_CONVERT_TIME 0x8039
#define KELT_ERROR_GET_TIME 0x803A
#define KELT_ERROR_SET_TIME 0x803B
#define KELT_ERROR_CLOSE_FILE 0x803C
#define KELT_ERROR_HEAP_MEMORY 0x803D
#define KELT_ERROR_HANDLE 0x803E
#define KELT_ERROR_TIME_STAMP_RANGE 0x803F
#define KELT_ERROR_MAKE_ARCHIVE 0x8040
#define KELT_ERROR_NOT_CONFIRM_NAME 0x8041
#define KELT_ERROR_UNEXPECTED_EOF 0x8042
#define KELT_ERROR_INVALID_END_MARK 0x8043
#define KELT_ERROR_INOBJECT 0x8044
#define KELT_ERROR_NO_END_MARK 0x8045
#define KELT_ERROR_HDR_INVALID_SIZE 0x8046
#define KELT_ERROR_UNKNOWN_LEVEL 0x8047
#define KELT_ERROR_BROKEN_DATA 0x8048
#define KELT_ERROR_INVALID_PATH 0x8049
#define KELT_ERROR_RESERVED_804A 0x804A
#define KELT_ERROR_EXECUTABLE_FILE 0x804B
#define KELT_ERROR_INVALID_VALUE 0x804C

/* ---- Owner notifications ---------------------------------------------- */

/* Open-mode bits of KeltOpenArchive for the header index file kept beside
 * an archive: headers come from the index with USE_INDEX unless NO_INDEX is
 * also set. */
#define KELT_OPEN_USE_INDEX 0x10000000
#define KELT_OPEN_NO_INDEX 0x20000000

/* Notification codes (wParam of the registered message "wm_arcextract"). */
#define KELT_NOTIFY_MEMBER_BEGIN 0
#define KELT_NOTIFY_PROGRESS 1
#define KELT_NOTIFY_END 2
#define KELT_NOTIFY_ARCHIVE_BEGIN 3
#define KELT_NOTIFY_MEMBER_SCAN 5

/* Record kinds (the record's size in bytes). */
#define KELT_NOTIFY_KIND_EX 1074
#define KELT_NOTIFY_KIND_EX_W 2122
#define KELT_NOTIFY_KIND_64 2134
#define KELT_NOTIFY_KIND_64L 2146
#define KELT_ENUM_KIND 1086
#define KELT_ENUM_KIND_64 1094
#define KELT_ENUM_KIND_W 2118
#define KELT_ENUM_KIND_64W 2126

/* Operation of a member-enumeration record. */
#define KELT_ENUM_OP_LIST 1
#define KELT_ENUM_OP_EXTRACT 5
#define KELT_ENUM_OP_PRINT 6
#define KELT_ENUM_OP_TEST 7

/* Owner callback: nonzero to go on, zero to cancel the command. The record
 * is one of the notification records below (null for KELT_NOTIFY_END). */
typedef BOOL (*KELT_OWNER_PROC)(HWND window, UINT message, UINT code, void* record);
/* Member-enumeration callback: nonzero processes the member, zero skips it. */
typedef BOOL (*KELT_ENUM_PROC)(void* record);

/*
 * Records, byte for byte (little-endian, no padding). Names hold at most
 * 513 characters plus NUL, padded to 516 bytes or UTF-16 units.
 */
#pragma pack(push, 1)

typedef struct KeltNotifyBasic {   /* 1040 bytes */
    DWORD dwFileSize;              /* original size of the member (low 32 bits) */
    DWORD dwWriteSize;             /* bytes written so far (low 32 bits) */
    char szSourceFileName[516];    /* stored name; the archive path at its start */
    char szDestFileName[516];      /* output path */
} KeltNotifyBasic;

typedef struct KeltNotifyBasicW {  /* 2072 bytes */
    DWORD dwFileSize;
    DWORD dwWriteSize;
    char16_t szSourceFileName[516];
    char16_t szDestFileName[516];
} KeltNotifyBasicW;

typedef struct KeltNotifyInfoEx {  /* kind 1074 */
    KeltNotifyBasic core;
    DWORD dwCompressedSize;
    DWORD dwCRC;
    UINT uOSType;
    WORD wRatio;                   /* per mille */
    WORD wDate;                    /* MS-DOS date */
    WORD wTime;                    /* MS-DOS time */
    char szAttribute[8];           /* "---W" with A, S, H, R */
    char szMode[8];                /* "-ar" and the method digit */
} KeltNotifyInfoEx;

typedef struct KeltNotifyInfoExW { /* kind 2122 */
    KeltNotifyBasicW core;
    DWORD dwCompressedSize;
    DWORD dwCRC;
    UINT uOSType;
    WORD wRatio;
    WORD wDate;
    WORD wTime;
    char16_t szAttribute[8];
    char16_t szMode[8];
} KeltNotifyInfoExW;

typedef struct KeltNotifyInfo64 {  /* kind 2134 */
    DWORD dwReserved;              /* never written by the library */
    KeltNotifyBasic core;
    DWORD dwOriginalSize;
    DWORD dwCompressedSize;
    DWORD dwWriteSize;
    DWORD dwAttributes;
    DWORD dwCRC;
    UINT uOSType;
    WORD wRatio;
    FILETIME ftCreateTime;
    FILETIME ftAccessTime;
    FILETIME ftWriteTime;
    char szMode[8];
    char szSourceFileName[516];
    char szDestFileName[516];
} KeltNotifyInfo64;

typedef struct KeltNotifyInfo64L { /* kind 2146 */
    DWORD dwReserved;
    KeltNotifyBasic core;
    ULONGLONG llOriginalSize;
    ULONGLONG llCompressedSize;
    ULONGLONG llWriteSize;
    DWORD dwAttributes;
    DWORD dwCRC;
    UINT uOSType;
    WORD wRatio;
    FILETIME ftCreateTime;
    FILETIME ftAccessTime;
    FILETIME ftWriteTime;
    char szMode[8];
    char szSourceFileName[516];
    char szDestFileName[516];
} KeltNotifyInfo64L;

typedef struct KeltMemberInfo {    /* kind 1086 */
    DWORD dwStructSize;
    UINT uCommand;                 /* KELT_ENUM_OP_... */
    DWORD dwOriginalSize;
    DWORD dwCompressedSize;
    DWORD dwAttributes;
    DWORD dwCRC;
    UINT uOSType;                  /* host data word of the header */
    WORD wRatio;
    FILETIME ftCreateTime;
    FILETIME ftAccessTime;
    FILETIME ftWriteTime;
    char szFileName[516];
    char szAddFileName[516];       /* output path; may be changed by the callback */
} KeltMemberInfo;

typedef struct KeltMemberInfo64 {  /* kind 1094 */
    DWORD dwStructSize;
    UINT uCommand;
    ULONGLONG llOriginalSize;
    ULONGLONG llCompressedSize;
    DWORD dwAttributes;
    DWORD dwCRC;
    UINT uOSType;
    WORD wRatio;
    FILETIME ftCreateTime;
    FILETIME ftAccessTime;
    FILETIME ftWriteTime;
    char szFileName[516];
    char szAddFileName[516];
} KeltMemberInfo64;

typedef struct KeltMemberInfoW {   /* kind 2118 */
    DWORD dwStructSize;
    UINT uCommand;
    DWORD dwOriginalSize;
    DWORD dwCompressedSize;
    DWORD dwAttributes;
    DWORD dwCRC;
    UINT uOSType;
    WORD wRatio;
    FILETIME ftCreateTime;
    FILETIME ftAccessTime;
    FILETIME ftWriteTime;
    char16_t szFileName[516];
    char16_t szAddFileName[516];
} KeltMemberInfoW;

typedef struct KeltMemberInfo64W { /* kind 2126 */
    DWORD dwStructSize;
    UINT uCommand;
    ULONGLONG llOriginalSize;
    ULONGLONG llCompressedSize;
    DWORD dwAttributes;
    DWORD dwCRC;
    UINT uOSType;
    WORD wRatio;
    FILETIME ftCreateTime;
    FILETIME ftAccessTime;
    FILETIME ftWriteTime;
    char16_t szFileName[516];
    char16_t szAddFileName[516];
} KeltMemberInfo64W;

/* The member record of KeltFindFirst / KeltFindNext (558 bytes). */
typedef struct KeltMemberRecord {
    DWORD dwOriginalSize;
    DWORD dwCompressedSize;
    DWORD dwCRC;
    UINT uFlag;                    /* always 0 */
    UINT uOSType;
    WORD wRatio;
    WORD wDate;
    WORD wTime;
    char szFileName[513];
    char dummy1[3];
    char szAttribute[8];
    char szMode[8];
} KeltMemberRecord;

/* Its wide form (1090 bytes). */
typedef struct KeltMemberRecordW {
    DWORD dwOriginalSize;
    DWORD dwCompressedSize;
    DWORD dwCRC;
    UINT uFlag;
    UINT uOSType;
    WORD wRatio;
    WORD wDate;
    WORD wTime;
    char16_t szFileName[516];
    char16_t szAttribute[8];
    char16_t szMode[8];
} KeltMemberRecordW;

#pragma pack(pop)

#ifdef __cplusplus
#define KELT32J_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define KELT32J_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
KELT32J_STATIC_ASSERT(sizeof(KeltNotifyBasic) == 1040, "KeltNotifyBasic");
KELT32J_STATIC_ASSERT(sizeof(KeltNotifyBasicW) == 2072, "KeltNotifyBasicW");
KELT32J_STATIC_ASSERT(sizeof(KeltNotifyInfoEx) == 1074, "KeltNotifyInfoEx");
KELT32J_STATIC_ASSERT(sizeof(KeltNotifyInfoExW) == 2122, "KeltNotifyInfoExW");
KELT32J_STATIC_ASSERT(sizeof(KeltNotifyInfo64) == 2134, "KeltNotifyInfo64");
KELT32J_STATIC_ASSERT(sizeof(KeltNotifyInfo64L) == 2146, "KeltNotifyInfo64L");
KELT32J_STATIC_ASSERT(sizeof(KeltMemberInfo) == 1086, "KeltMemberInfo");
KELT32J_STATIC_ASSERT(sizeof(KeltMemberInfo64) == 1094, "KeltMemberInfo64");
KELT32J_STATIC_ASSERT(sizeof(KeltMemberInfoW) == 2118, "KeltMemberInfoW");
KELT32J_STATIC_ASSERT(sizeof(KeltMemberInfo64W) == 2126, "KeltMemberInfo64W");
KELT32J_STATIC_ASSERT(sizeof(KeltMemberRecord) == 558, "KeltMemberRecord");
KELT32J_STATIC_ASSERT(sizeof(KeltMemberRecordW) == 1090, "KeltMemberRecordW");
KELT32J_STATIC_ASSERT(offsetof(KeltNotifyInfo64, dwOriginalSize) == 1044, "KeltNotifyInfo64");
KELT32J_STATIC_ASSERT(offsetof(KeltNotifyInfo64, ftCreateTime) == 1070, "KeltNotifyInfo64");
KELT32J_STATIC_ASSERT(offsetof(KeltNotifyInfo64L, dwAttributes) == 1068, "KeltNotifyInfo64L");
KELT32J_STATIC_ASSERT(offsetof(KeltNotifyInfo64L, szSourceFileName) == 1114, "KeltNotifyInfo64L");
KELT32J_STATIC_ASSERT(offsetof(KeltNotifyInfoExW, szAttribute) == 2090, "KeltNotifyInfoExW");
KELT32J_STATIC_ASSERT(offsetof(KeltMemberInfo, szAddFileName) == 570, "KeltMemberInfo");
KELT32J_STATIC_ASSERT(offsetof(KeltMemberInfo64, ftCreateTime) == 38, "KeltMemberInfo64");
KELT32J_STATIC_ASSERT(offsetof(KeltMemberInfoW, szAddFileName) == 1086, "KeltMemberInfoW");
KELT32J_STATIC_ASSERT(offsetof(KeltMemberInfo64W, szAddFileName) == 1094, "KeltMemberInfo64W");
KELT32J_STATIC_ASSERT(offsetof(KeltMemberRecord, szAttribute) == 542, "KeltMemberRecord");
KELT32J_STATIC_ASSERT(offsetof(KeltMemberRecordW, szAttribute) == 1058, "KeltMemberRecordW");

/* ---- Command entry ----------------------------------------------------- */

int Kelt(HWND hwnd, const char* szCmdLine, char* szOutput, DWORD dwSize);
int KeltA(HWND hwnd, const char* szCmdLine, char* szOutput, DWORD dwSize);
int KeltW(HWND hwnd, const char16_t* szCmdLine, char16_t* szOutput, DWORD dwSize);

/* ---- Library state and settings ---------------------------------------- */

WORD KeltGetVersion(void);
WORD KeltGetSubVersion(void);
BOOL KeltGetRunning(void);
BOOL KeltGetBackGroundMode(void);
BOOL KeltSetBackGroundMode(BOOL bBackGroundMode);
BOOL KeltGetCursorMode(void);
BOOL KeltSetCursorMode(BOOL bCursorMode);
WORD KeltGetCursorInterval(void);
BOOL KeltSetCursorInterval(WORD wInterval);
BOOL KeltSetPriority(int nPriority);
BOOL KeltQueryFunctionList(int iFunction);
int KeltGetLastError(DWORD* lpdwSystemError);
BOOL KeltSetCP(UINT uCodePage);
UINT KeltGetCP(void);
BOOL SetLangueJapanese(void);
BOOL KeltSetLangueJapanese(void);
BOOL SetLangueEnglish(void);
BOOL KeltSetLangueEnglish(void);
BOOL SetLangueSpecified(WORD wLanguage);
BOOL KeltSetLangueSpecified(WORD wLanguage);
int KeltConfigDialog(HWND hwnd, char* szOptionBuffer, int iMode);
int KeltConfigDialogA(HWND hwnd, char* szOptionBuffer, int iMode);
int KeltConfigDialogW(HWND hwnd, char16_t* szOptionBuffer, int iMode);

/* ---- Owner window and notifications -------------------------------------- */

BOOL KeltSetOwnerWindow(HWND hwnd);
BOOL KeltSetOwnerWindowA(HWND hwnd);
BOOL KeltSetOwnerWindowW(HWND hwnd);
BOOL KeltClearOwnerWindow(void);
BOOL KeltSetOwnerWindowEx(HWND hwnd, KELT_OWNER_PROC lpArcProc);
BOOL KeltSetOwnerWindowExA(HWND hwnd, KELT_OWNER_PROC lpArcProc);
BOOL KeltSetOwnerWindowExW(HWND hwnd, KELT_OWNER_PROC lpArcProc);
BOOL KeltKillOwnerWindowEx(HWND hwnd);
BOOL KeltSetOwnerWindowEx64(HWND hwnd, KELT_OWNER_PROC lpArcProc, DWORD dwStructSize);
BOOL KeltKillOwnerWindowEx64(HWND hwnd);

/* ---- Member enumeration ------------------------------------------------ */

BOOL KeltSetEnumMembersProc(KELT_ENUM_PROC lpEnumProc);
BOOL KeltSetEnumMembersProcA(KELT_ENUM_PROC lpEnumProc);
BOOL KeltSetEnumMembersProcW(KELT_ENUM_PROC lpEnumProc);
BOOL KeltClearEnumMembersProc(void);
BOOL KeltSetEnumMembersProc64(KELT_ENUM_PROC lpEnumProc, DWORD dwStructSize);
BOOL KeltClearEnumMembersProc64(void);

/* ---- Archive handles ---------------------------------------------------- */

BOOL KeltCheckArchive(const char* szFileName, int iMode);
BOOL KeltCheckArchiveA(const char* szFileName, int iMode);
BOOL KeltCheckArchiveW(const char16_t* szFileName, int iMode);
int KeltGetFileCount(const char* szArcFile);
int KeltGetFileCountA(const char* szArcFile);
int KeltGetFileCountW(const char16_t* szArcFile);
HARC KeltOpenArchive(HWND hwnd, const char* szFileName, DWORD dwMode);
HARC KeltOpenArchiveA(HWND hwnd, const char* szFileName, DWORD dwMode);
HARC KeltOpenArchiveW(HWND hwnd, const char16_t* szFileName, DWORD dwMode);
HARC KeltOpenArchive2(HWND hwnd, const char* szFileName, DWORD dwMode, const char* szOption);
HARC KeltOpenArchive2A(HWND hwnd, const char* szFileName, DWORD dwMode, const char* szOption);
HARC KeltOpenArchive2W(HWND hwnd, const char16_t* szFileName, DWORD dwMode, const char16_t* szOption);
int KeltCloseArchive(HARC harc);
int KeltFindFirst(HARC harc, const char* szWildName, KeltMemberRecord* lpSubInfo);
int KeltFindFirstA(HARC harc, const char* szWildName, KeltMemberRecord* lpSubInfo);
int KeltFindFirstW(HARC harc, const char16_t* szWildName, KeltMemberRecordW* lpSubInfo);
int KeltFindNext(HARC harc, KeltMemberRecord* lpSubInfo);
int KeltFindNextA(HARC harc, KeltMemberRecord* lpSubInfo);
int KeltFindNextW(HARC harc, KeltMemberRecordW* lpSubInfo);

int KeltGetArcFileName(HARC harc, char* lpBuffer, int nSize);
int KeltGetArcFileNameA(HARC harc, char* lpBuffer, int nSize);
int KeltGetArcFileNameW(HARC harc, char16_t* lpBuffer, int nSize);
int KeltGetArcFileSize(HARC harc);
BOOL KeltGetArcFileSizeEx(HARC harc, ULONGLONG* lpllSize);
int KeltGetArcOriginalSize(HARC harc);
BOOL KeltGetArcOriginalSizeEx(HARC harc, ULONGLONG* lpllSize);
int KeltGetArcCompressedSize(HARC harc);
BOOL KeltGetArcCompressedSizeEx(HARC harc, ULONGLONG* lpllSize);
WORD KeltGetArcRatio(HARC harc);
WORD KeltGetArcDate(HARC harc);
WORD KeltGetArcTime(HARC harc);
BOOL KeltGetArcCreateTimeEx(HARC harc, FILETIME* lpftCreationTime);
BOOL KeltGetArcAccessTimeEx(HARC harc, FILETIME* lpftLastAccessTime);
BOOL KeltGetArcWriteTimeEx(HARC harc, FILETIME* lpftLastWriteTime);
BOOL KeltGetArcCreateTimeEx2(HARC harc, FILETIME* lpftTime);
BOOL KeltGetArcWriteTimeEx2(HARC harc, FILETIME* lpftTime);
int KeltGetArcOSType(HARC harc);
int KeltIsSFXFile(HARC harc);
int KeltGetArcReadSize(HARC harc);
BOOL KeltGetArcReadSizeEx(HARC harc, ULONGLONG* lpllSize);

int KeltGetFileName(HARC harc, char* lpBuffer, int nSize);
int KeltGetFileNameA(HARC harc, char* lpBuffer, int nSize);
int KeltGetFileNameW(HARC harc, char16_t* lpBuffer, int nSize);
int KeltGetMethod(HARC harc, char* lpBuffer, int nSize);
int KeltGetMethodA(HARC harc, char* lpBuffer, int nSize);
int KeltGetMethodW(HARC harc, char16_t* lpBuffer, int nSize);
int KeltGetOriginalSize(HARC harc);
BOOL KeltGetOriginalSizeEx(HARC harc, ULONGLONG* lpllSize);
int KeltGetCompressedSize(HARC harc);
BOOL KeltGetCompressedSizeEx(HARC harc, ULONGLONG* lpllSize);
WORD KeltGetRatio(HARC harc);
WORD KeltGetDate(HARC harc);
WORD KeltGetTime(HARC harc);
int KeltGetWriteTime(HARC harc);
int KeltGetCreateTime(HARC harc);
int KeltGetAccessTime(HARC harc);
BOOL KeltGetWriteTimeEx(HARC harc, FILETIME* lpftLastWriteTime);
BOOL KeltGetCreateTimeEx(HARC harc, FILETIME* lpftCreationTime);
BOOL KeltGetAccessTimeEx(HARC harc, FILETIME* lpftLastAccessTime);
int KeltGetCRC(HARC harc);
int KeltGetAttribute(HARC harc);
int KeltGetAttributes(HARC harc);
int KeltGetOSType(HARC harc);

/* ---- Memory extraction -------------------------------------------------- */

int KeltExtractMem(HWND hwnd, const char* szCmdLine, unsigned char* szBuffer, DWORD dwSize,
                   DWORD* lpTime, WORD* lpwAttr, DWORD* lpdwWriteSize);
int KeltExtractMemA(HWND hwnd, const char* szCmdLine, unsigned char* szBuffer, DWORD dwSize,
                    DWORD* lpTime, WORD* lpwAttr, DWORD* lpdwWriteSize);
int KeltExtractMemW(HWND hwnd, const char16_t* szCmdLine, unsigned char* szBuffer, DWORD dwSize,
                    DWORD* lpTime, WORD* lpwAttr, DWORD* lpdwWriteSize);
int KeltCompressMem(HWND hwnd, const char* szCmdLine, const unsigned char* szBuffer, DWORD dwSize,
                    const DWORD* lpTime, const WORD* lpwAttr, DWORD* lpdwWriteSize);
int KeltCompressMemA(HWND hwnd, const char* szCmdLine, const unsigned char* szBuffer, DWORD dwSize,
                     const DWORD* lpTime, const WORD* lpwAttr, DWORD* lpdwWriteSize);
int KeltCompressMemW(HWND hwnd, const char16_t* szCmdLine, const unsigned char* szBuffer, DWORD dwSize,
                     const DWORD* lpTime, const WORD* lpwAttr, DWORD* lpdwWriteSize);

/* ---- Extensions of this library for console hosts ----------------------- */

/* Output text procedure: receives every text the library adds to a
 * command's output text, as it is added and whole: neither the 65000-byte
 * limit between flushes nor the size of the caller's output buffer cuts it.
 * Texts are ANSI (UTF-8), for the commands of Kelt and KeltW but not for
 * memory extraction; a line may come in several pieces (a piece ends where
 * the library writes next). The caller's output buffer and the log file
 * (-hy) get exactly what they get without a procedure. The procedure is
 * called on the caller's thread during the command; it may not call the
 * library. */
typedef void (*KELT_OUTPUT_PROC)(const char* text, DWORD length, void* param);
/* Installs the procedure (null removes it); it stays for later commands.
 * Refused (0) while the library is running. */
BOOL KeltSetOutputProc(KELT_OUTPUT_PROC lpOutputProc, void* lpParam);

/* What went wrong in the last command of Kelt or KeltW, counted over all
 * its archive files and volumes. */
typedef struct KeltCommandFailures {
    DWORD dwMembers;    /* members that failed or were skipped for an error;
                           entries that are not files (folders) and members
                           kept back as the switches or an answer asked
                           (an existing file under -n) do not count */
    DWORD dwPatterns;   /* file patterns given that selected no member */
    DWORD dwArguments;  /* invalid switch letters and date values */
} KeltCommandFailures;
/* Fills the record; 0 for a null pointer. */
BOOL KeltGetCommandFailures(KeltCommandFailures* lpFailures);

/* ---- Window and dialog procedures --------------------------------------- */

LRESULT KeltDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT KeltLocalDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT KeltPrtBarDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT KeltBarWindProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT KeltCommentDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OverWriteMsgDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MakeDirMsgDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OWReadOnlyMsgDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif

#endif /* KELT32J_H */
