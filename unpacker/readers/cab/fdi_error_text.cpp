/*
 * Maps the FDI error codes held in an ERF record to short English phrases for messages shown to
 * the user.
 */
#include "cab/fdi_error_text.h"

#include "fdi.h"

namespace qor::cab {

const char* FdiErrorText(int code) {
    switch (code) {
    case fdi::FDIERROR_NONE: return "no error";
    case fdi::FDIERROR_CABINET_NOT_FOUND: return "a cabinet of the set was not found";
    case fdi::FDIERROR_NOT_A_CABINET: return "a file of the set is not a cabinet";
    case fdi::FDIERROR_UNKNOWN_CABINET_VERSION: return "the cabinet's format version is not supported";
    case fdi::FDIERROR_CORRUPT_CABINET: return "the cabinet is damaged";
    case fdi::FDIERROR_ALLOC_FAIL: return "out of memory";
    case fdi::FDIERROR_BAD_COMPR_TYPE: return "unknown compression method or damaged compressed data";
    case fdi::FDIERROR_MDI_FAIL: return "the compressed data are damaged";
    case fdi::FDIERROR_TARGET_FILE: return "an output file could not be written (disk full?)";
    case fdi::FDIERROR_RESERVE_MISMATCH: return "the cabinets of the set disagree on their reserved areas";
    case fdi::FDIERROR_WRONG_CABINET: return "the next cabinet does not belong to this set";
    case fdi::FDIERROR_USER_ABORT: return "stopped";
    // Any other code, including a value outside the enumeration, gets a generic phrase, so the
    // result is never null.
    default: return "unknown error";
    }
}

}  // namespace qor::cab
