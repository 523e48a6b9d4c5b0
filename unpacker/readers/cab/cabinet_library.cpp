/*
 * Loads the cabinet library once per process through a function-local singleton and forwards the
 * four FDI calls to entry points found by name. Each wrapper returns 0 or null when its entry
 * point is missing. The FCI names are only probed, so that HasWriter can report whether cabinet
 * writing is available.
 */
#include "cab/cabinet_library.h"

#include "qor/platform/process.h"

namespace qor::cab {

namespace {

std::string& LibraryPath() {
    // The path is read only by Load, and a loaded library is kept, so a new path takes effect only
    // before the first successful load.
    static std::string path = "somelibs\\cabinet.so";
    return path;
}

template <typename Fn>
Fn Resolve(void* handle, const char* name) {
    return reinterpret_cast<Fn>(platform::GetProcAddress(handle, name));
}

}  // namespace

void SetCabinetLibraryPath(const std::string& path) { LibraryPath() = path; }

CabinetLibrary& CabinetLibrary::Instance() {
    static CabinetLibrary library;
    return library;
}

bool CabinetLibrary::Load() {
    if (handle_) return true;
    handle_ = platform::LoadLibrary(LibraryPath());
    // Success needs only the library itself; an FDI entry point that is not found stays null and
    // later shows up as a failing call.
    if (!handle_) return false;
    create_ = Resolve<fdi::FDICreateFn>(handle_, "FDICreate");
    isCabinet_ = Resolve<fdi::FDIIsCabinetFn>(handle_, "FDIIsCabinet");
    copy_ = Resolve<fdi::FDICopyFn>(handle_, "FDICopy");
    destroy_ = Resolve<fdi::FDIDestroyFn>(handle_, "FDIDestroy");
    fciCreate_ = platform::GetProcAddress(handle_, "FCICreate");
    // HasWriter is true only when FCICreate and all four of these names resolve; any name that is
    // not found clears it.
    for (const char* name : {"FCIAddFile", "FCIFlushCabinet", "FCIFlushFolder", "FCIDestroy"})
        if (!platform::GetProcAddress(handle_, name)) fciCreate_ = nullptr;
    return true;
}

fdi::HFDI CabinetLibrary::FDICreate(fdi::PFNALLOC a, fdi::PFNFREE f, fdi::PFNOPEN o, fdi::PFNREAD r,
                                    fdi::PFNWRITE w, fdi::PFNCLOSE c, fdi::PFNSEEK s, int cpuType,
                                    fdi::ERF* erf) {
    return create_ ? create_(a, f, o, r, w, c, s, cpuType, erf) : nullptr;
}

fdi::BOOL CabinetLibrary::FDIIsCabinet(fdi::HFDI hfdi, fdi::INT_PTR hf, fdi::FDICABINETINFO* info) {
    return isCabinet_ ? isCabinet_(hfdi, hf, info) : 0;
}

fdi::BOOL CabinetLibrary::FDICopy(fdi::HFDI hfdi, char* cabinet, char* cabPath, int flags,
                                  fdi::PFNFDINOTIFY notify, fdi::PFNFDIDECRYPT decrypt, void* pvUser) {
    return copy_ ? copy_(hfdi, cabinet, cabPath, flags, notify, decrypt, pvUser) : 0;
}

fdi::BOOL CabinetLibrary::FDIDestroy(fdi::HFDI hfdi) { return destroy_ ? destroy_(hfdi) : 0; }

}  // namespace qor::cab
