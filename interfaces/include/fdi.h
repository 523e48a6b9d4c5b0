#pragma once
// The file decompression interface for cabinets as Windows defines it: the
// error record, the cabinet information, the notification record and its
// types, the callback signatures and the four entry points. One definition
// for the library (cabinet.so) and every caller.
//
// Windows' "long" and "ULONG" are 32 bits wide; they are int32_t and
// uint32_t here. INT_PTR and pointers take the width of the machine.
#include <cstddef>
#include <cstdint>

namespace qor::fdi {

using INT_PTR = intptr_t;
using BOOL = int;
using HFDI = void*;

// Error codes in ERF::erfOper after a failed call.
enum FDIERROR : int {
    FDIERROR_NONE = 0,
    FDIERROR_CABINET_NOT_FOUND = 1,
    FDIERROR_NOT_A_CABINET = 2,
    FDIERROR_UNKNOWN_CABINET_VERSION = 3,
    FDIERROR_CORRUPT_CABINET = 4,
    FDIERROR_ALLOC_FAIL = 5,
    FDIERROR_BAD_COMPR_TYPE = 6,
    FDIERROR_MDI_FAIL = 7,
    FDIERROR_TARGET_FILE = 8,
    FDIERROR_RESERVE_MISMATCH = 9,
    FDIERROR_WRONG_CABINET = 10,
    FDIERROR_USER_ABORT = 11,
};

// The caller's error record, filled on failure.
struct ERF {
    int erfOper;   // FDIERROR
    int erfType;   // the C run-time error number, when there is one
    BOOL fError;   // set when an error occurred
};
static_assert(sizeof(ERF) == 12);

struct FDICABINETINFO {
    int32_t cbCabinet;  // total length of the cabinet file
    uint16_t cFolders;
    uint16_t cFiles;
    uint16_t setID;
    uint16_t iCabinet;  // number of this cabinet in its set, from 0
    BOOL fReserve;      // the cabinet has reserved areas
    BOOL hasprev;
    BOOL hasnext;
};
static_assert(sizeof(FDICABINETINFO) == 24);
static_assert(offsetof(FDICABINETINFO, fReserve) == 12);

enum FDINOTIFICATIONTYPE : int {
    fdintCABINET_INFO = 0,     // a cabinet was opened
    fdintPARTIAL_FILE = 1,     // a file that continues from the previous cabinet
    fdintCOPY_FILE = 2,        // a file starts: the result is a handle to write to, 0 skips, -1 aborts
    fdintCLOSE_FILE_INFO = 3,  // a file is written: close it and set its date, time and attributes
    fdintNEXT_CABINET = 4,     // the next cabinet of the set is needed
    fdintENUMERATE = 5,
};

struct FDINOTIFICATION {
    int32_t cb;          // uncompressed size (copy); run-after-extraction flag (close)
    char* psz1;          // file name; next cabinet name
    char* psz2;          // next disk name
    char* psz3;          // cabinet path (a buffer of 256 bytes for fdintNEXT_CABINET)
    void* pv;            // the caller's value given to FDICopy
    INT_PTR hf;          // the handle that fdintCOPY_FILE returned (close)
    uint16_t date;       // MS-DOS date and time
    uint16_t time;
    uint16_t attribs;
    uint16_t setID;
    uint16_t iCabinet;
    uint16_t iFolder;
    FDIERROR fdie;
};
static_assert(sizeof(void*) != 4 || sizeof(FDINOTIFICATION) == 40);
static_assert(sizeof(void*) != 8 || sizeof(FDINOTIFICATION) == 64);

// Attribute bits of a stored file as the notification carries them.
constexpr uint16_t _A_RDONLY = 0x01;
constexpr uint16_t _A_HIDDEN = 0x02;
constexpr uint16_t _A_SYSTEM = 0x04;
constexpr uint16_t _A_ARCH = 0x20;
constexpr uint16_t _A_EXEC = 0x40;
constexpr uint16_t _A_NAME_IS_UTF = 0x80;

// Flags of the open callback, with the values of the Windows C run time.
constexpr int _O_RDONLY = 0x0000;
constexpr int _O_WRONLY = 0x0001;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_ACCMODE = 0x0003;
constexpr int _O_CREAT = 0x0100;
constexpr int _O_TRUNC = 0x0200;
constexpr int _O_EXCL = 0x0400;
constexpr int _O_BINARY = 0x8000;

constexpr int cpuUNKNOWN = -1;
constexpr size_t kCabPathSize = 256;  // the path buffer of fdintNEXT_CABINET

extern "C" {
using PFNALLOC = void* (*)(uint32_t cb);
using PFNFREE = void (*)(void* pv);
using PFNOPEN = INT_PTR (*)(char* pszFile, int oflag, int pmode);
using PFNREAD = unsigned (*)(INT_PTR hf, void* pv, unsigned cb);   // (unsigned)-1 on error
using PFNWRITE = unsigned (*)(INT_PTR hf, void* pv, unsigned cb);  // (unsigned)-1 on error
using PFNCLOSE = int (*)(INT_PTR hf);
using PFNSEEK = int32_t (*)(INT_PTR hf, int32_t dist, int seektype);  // SEEK_SET, SEEK_CUR, SEEK_END
using PFNFDINOTIFY = INT_PTR (*)(FDINOTIFICATIONTYPE type, FDINOTIFICATION* notification);
using PFNFDIDECRYPT = int (*)(void* decrypt);

// The exported entry points, as resolved by name.
using FDICreateFn = HFDI (*)(PFNALLOC, PFNFREE, PFNOPEN, PFNREAD, PFNWRITE, PFNCLOSE, PFNSEEK, int cpuType,
                             ERF* perf);
using FDIIsCabinetFn = BOOL (*)(HFDI hfdi, INT_PTR hf, FDICABINETINFO* info);
using FDICopyFn = BOOL (*)(HFDI hfdi, char* pszCabinet, char* pszCabPath, int flags, PFNFDINOTIFY notify,
                           PFNFDIDECRYPT decrypt, void* pvUser);
using FDIDestroyFn = BOOL (*)(HFDI hfdi);
}

}  // namespace qor::fdi
