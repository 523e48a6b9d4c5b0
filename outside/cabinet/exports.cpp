// The exported entry points. No exception leaves them: every failure is a
// FALSE (or null) result with the error record filled.
#include <new>

#include "fdi_context.h"
#include "fdi_copy.h"

// Exported with default visibility and C linkage so callers find the names unmangled.
#define FDI_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qor::fdi;
using qor::cabinet::Context;

namespace {

// Bigger than libmspack's default, so the cabinet is read in fewer calls.
constexpr int kDecompressionBuffer = 65536;

}  // namespace

FDI_EXPORT HFDI FDICreate(PFNALLOC pfnalloc, PFNFREE pfnfree, PFNOPEN pfnopen, PFNREAD pfnread,
                          PFNWRITE pfnwrite, PFNCLOSE pfnclose, PFNSEEK pfnseek, int /*cpuType*/, ERF* perf) {
    // A missing callback fails creation before anything is allocated, reported as an allocation
    // failure.
    if (!pfnalloc || !pfnfree || !pfnopen || !pfnread || !pfnwrite || !pfnclose || !pfnseek) {
        if (perf) *perf = ERF{FDIERROR_ALLOC_FAIL, 0, 1};
        return nullptr;
    }
    // system is zeroed here and filled by InitCallbackSystem just below.
    auto* c = new (std::nothrow) Context{pfnalloc, pfnfree, pfnopen, pfnread, pfnwrite, pfnclose, pfnseek, perf, {}};
    if (!c) {
        if (perf) *perf = ERF{FDIERROR_ALLOC_FAIL, 0, 1};
        return nullptr;
    }
    // Must come before the decompressor is created: creation allocates through system's callbacks,
    // which reach this context through the thread's current pointer set here.
    qor::cabinet::InitCallbackSystem(*c);
    c->decompressor = mspack_create_cab_decompressor(&c->system);
    if (!c->decompressor) {
        c->SetError(FDIERROR_ALLOC_FAIL);
        delete c;
        return nullptr;
    }
    // The larger buffer means fewer read calls through the callbacks while decoding.
    c->decompressor->set_param(c->decompressor, MSCABD_PARAM_DECOMPBUF, kDecompressionBuffer);
    return c;
}

FDI_EXPORT BOOL FDIIsCabinet(HFDI hfdi, INT_PTR hf, FDICABINETINFO* info) {
    if (!hfdi) return 0;
    auto& c = *static_cast<Context*>(hfdi);
    // Made current first, because IsCabinet reads through this context's callbacks on this thread.
    qor::cabinet::Enter(c);
    return qor::cabinet::IsCabinet(c, hf, info) ? 1 : 0;
}

FDI_EXPORT BOOL FDICopy(HFDI hfdi, char* pszCabinet, char* pszCabPath, int /*flags*/, PFNFDINOTIFY notify,
                        PFNFDIDECRYPT /*decrypt*/, void* pvUser) {
    if (!hfdi || !pszCabinet || !notify) return 0;
    auto& c = *static_cast<Context*>(hfdi);
    qor::cabinet::Enter(c);
    try {
        // A null cabinet path is passed on as an empty folder, so the cabinet name is opened as
        // given.
        return qor::cabinet::Copy(c, pszCabinet, pszCabPath ? pszCabPath : "", notify, pvUser) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        c.SetError(FDIERROR_ALLOC_FAIL);
        return 0;
    }
}

FDI_EXPORT BOOL FDIDestroy(HFDI hfdi) {
    if (!hfdi) return 0;
    auto* c = static_cast<Context*>(hfdi);
    // Destroying the decompressor frees memory through the callbacks, which need this context
    // current.
    qor::cabinet::Enter(*c);
    mspack_destroy_cab_decompressor(c->decompressor);
    delete c;
    return 1;
}
