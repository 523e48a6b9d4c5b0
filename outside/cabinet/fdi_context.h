#pragma once
// One context of the interface (an HFDI): the caller's callbacks and error
// record, and the libmspack decompressor whose every file access, and
// every allocation, goes through those callbacks.
#include <mspack.h>

#include <string>

#include "fdi.h"

namespace qor::cabinet {

struct Context {
    fdi::PFNALLOC alloc;
    fdi::PFNFREE free;
    fdi::PFNOPEN open;
    fdi::PFNREAD read;
    fdi::PFNWRITE write;
    fdi::PFNCLOSE close;
    fdi::PFNSEEK seek;
    fdi::ERF* erf;
    mspack_system system;  // libmspack's view of the callbacks
    mscab_decompressor* decompressor = nullptr;
    // The handle the caller gave for the file being extracted; libmspack
    // opens it for writing under kTargetName.
    fdi::INT_PTR target = 0;
    // Set when the caller's write callback failed.
    bool writeFailed = false;

    void SetError(fdi::FDIERROR code, int type = 0) {
        if (!erf) return;
        erf->erfOper = code;
        erf->erfType = type;
        erf->fError = 1;
    }
};

// The name under which libmspack opens the target of an extraction.
extern const char kTargetName[];

// Makes `context` the one whose callbacks libmspack's file calls use on
// this thread; every entry point calls it first.
void Enter(Context& context);

// Fills `context.system` so that libmspack reaches files and memory through
// the context's callbacks.
void InitCallbackSystem(Context& context);

// Reads [offset, offset + size) of a file through the callbacks; fewer bytes
// at the end of the file; false on an error.
bool ReadAt(Context& context, fdi::INT_PTR hf, uint32_t offset, void* buffer, uint32_t size, uint32_t& got);

}  // namespace qor::cabinet
