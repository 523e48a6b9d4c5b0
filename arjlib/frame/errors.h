#pragma once
// Result codes of the library. 0 is success; every failure is one code from
// 0x8005 to 0x804C, each with an English and a Japanese text and a flag that
// makes an error report also show the system error number.
#include <cstdint>

#include "qor/platform/win_errors.h"

namespace kelt {

enum class Language { English, Japanese };

constexpr int ERROR_SUCCESS_CODE = 0;
constexpr int ERROR_FIRST = 0x8005;
constexpr int ERROR_LAST = 0x804C;

constexpr int ERROR_DISK_SPACE = 0x8005;
constexpr int ERROR_READ_ONLY = 0x8006;
constexpr int ERROR_USER_SKIP = 0x8007;
constexpr int ERROR_UNKNOWN_TYPE = 0x8008;
constexpr int ERROR_METHOD = 0x8009;
constexpr int ERROR_PASSWORD_FILE = 0x800A;
constexpr int ERROR_VERSION = 0x800B;
constexpr int ERROR_FILE_CRC = 0x800C;
constexpr int ERROR_FILE_OPEN = 0x800D;
constexpr int ERROR_MORE_FRESH = 0x800E;
constexpr int ERROR_NOT_EXIST = 0x800F;
constexpr int ERROR_ALREADY_EXIST = 0x8010;
constexpr int ERROR_TOO_MANY_FILES = 0x8011;
constexpr int ERROR_MAKEDIRECTORY = 0x8012;
constexpr int ERROR_CANNOT_WRITE = 0x8013;
constexpr int ERROR_HUFFMAN_CODE = 0x8014;
constexpr int ERROR_COMMENT_HEADER = 0x8015;
constexpr int ERROR_HEADER_CRC = 0x8016;
constexpr int ERROR_HEADER_BROKEN = 0x8017;
constexpr int ERROR_ARC_FILE_OPEN = 0x8018;
constexpr int ERROR_NOT_ARC_FILE = 0x8019;
constexpr int ERROR_CANNOT_READ = 0x801A;
constexpr int ERROR_FILE_STYLE = 0x801B;
constexpr int ERROR_COMMAND_NAME = 0x801C;
constexpr int ERROR_MORE_HEAP_MEMORY = 0x801D;
constexpr int ERROR_ENOUGH_MEMORY = 0x801E;
constexpr int ERROR_ALREADY_RUNNING = 0x801F;
constexpr int ERROR_USER_CANCEL = 0x8020;
constexpr int ERROR_HARC_ISNOT_OPENED = 0x8021;
constexpr int ERROR_NOT_SEARCH_MODE = 0x8022;
constexpr int ERROR_NOT_SUPPORT = 0x8023;
constexpr int ERROR_TIME_STAMP = 0x8024;
constexpr int ERROR_TMP_OPEN = 0x8025;
constexpr int ERROR_LONG_FILE_NAME = 0x8026;
constexpr int ERROR_ARC_READ_ONLY = 0x8027;
constexpr int ERROR_SAME_NAME_FILE = 0x8028;
constexpr int ERROR_NOT_FIND_ARC_FILE = 0x8029;
constexpr int ERROR_RESPONSE_READ = 0x802A;
constexpr int ERROR_NOT_FILENAME = 0x802B;
constexpr int ERROR_TMP_COPY = 0x802C;
constexpr int ERROR_EOF = 0x802D;
constexpr int ERROR_ADD_TO_LARC = 0x802E;
constexpr int ERROR_TMP_BACK_SPACE = 0x802F;
constexpr int ERROR_SHARING = 0x8030;
constexpr int ERROR_NOT_FIND_FILE = 0x8031;
constexpr int ERROR_LOG_FILE = 0x8032;
constexpr int ERROR_NO_DEVICE = 0x8033;
constexpr int ERROR_GET_ATTRIBUTES = 0x8034;
constexpr int ERROR_SET_ATTRIBUTES = 0x8035;
constexpr int ERROR_GET_INFORMATION = 0x8036;
constexpr int ERROR_GET_POINT = 0x8037;
constexpr int ERROR_SET_POINT = 0x8038;
constexpr int ERROR_CONVERT_TIME = 0x8039;
constexpr int ERROR_GET_TIME = 0x803A;
constexpr int ERROR_SET_TIME = 0x803B;
constexpr int ERROR_CLOSE_FILE = 0x803C;
constexpr int ERROR_HEAP_MEMORY = 0x803D;
constexpr int ERROR_HANDLE = 0x803E;
constexpr int ERROR_TIME_STAMP_RANGE = 0x803F;
constexpr int ERROR_MAKE_ARCHIVE = 0x8040;
constexpr int ERROR_NOT_CONFIRM_NAME = 0x8041;
constexpr int ERROR_UNEXPECTED_EOF = 0x8042;
constexpr int ERROR_INVALID_END_MARK = 0x8043;
constexpr int ERROR_INOBJECT = 0x8044;
constexpr int ERROR_NO_END_MARK = 0x8045;
constexpr int ERROR_HDR_INVALID_SIZE = 0x8046;
constexpr int ERROR_UNKNOWN_LEVEL = 0x8047;
constexpr int ERROR_BROKEN_DATA = 0x8048;
constexpr int ERROR_INVALID_PATH = 0x8049;
constexpr int ERROR_RESERVED_804A = 0x804A;
constexpr int ERROR_EXECUTABLE_FILE = 0x804B;
constexpr int ERROR_INVALID_VALUE = 0x804C;

// System error numbers that the library stores beside a code itself
// (`LastSystemError`); others come from the platform's GetLastError.
// The numbers are the platform's table of Windows error numbers.
constexpr uint32_t SYSERR_NONE = 0;
constexpr uint32_t SYSERR_NOT_ENOUGH_MEMORY = qor::platform::win::ERROR_NOT_ENOUGH_MEMORY;
constexpr uint32_t SYSERR_INVALID_DATA = qor::platform::win::ERROR_INVALID_DATA;
constexpr uint32_t SYSERR_INVALID_PARAMETER = qor::platform::win::ERROR_INVALID_PARAMETER;
constexpr uint32_t SYSERR_BUSY = qor::platform::win::ERROR_BUSY;
constexpr uint32_t SYSERR_CANCELLED = qor::platform::win::ERROR_CANCELLED;

// True for 0x8005..0x804C.
constexpr bool IsErrorCode(int code) { return code >= ERROR_FIRST && code <= ERROR_LAST; }

// Text of a code in the current language (UTF-8). "" when the code has no
// text in that language or lies outside the table; never null.
const char* ErrorText(int code);
// Text of a code in the given language.
const char* ErrorText(int code, Language language);
// Whether an error report of this code also shows the system error number.
// false outside the table.
bool SystemErrorFlag(int code);

}  // namespace kelt
