#pragma once
// The cabinet library, loaded at its first use and kept for the life of the
// process. Every entry point is looked up by name; a call through one that
// was not found fails (returns 0).
#include <string>

#include "fdi.h"

namespace qor::cab {

class CabinetLibrary {
public:
    static CabinetLibrary& Instance();
    // Loads the library unless it is loaded; true when it is.
    bool Load();

    fdi::HFDI FDICreate(fdi::PFNALLOC, fdi::PFNFREE, fdi::PFNOPEN, fdi::PFNREAD, fdi::PFNWRITE, fdi::PFNCLOSE,
                        fdi::PFNSEEK, int cpuType, fdi::ERF* erf);
    fdi::BOOL FDIIsCabinet(fdi::HFDI hfdi, fdi::INT_PTR hf, fdi::FDICABINETINFO* info);
    fdi::BOOL FDICopy(fdi::HFDI hfdi, char* cabinet, char* cabPath, int flags, fdi::PFNFDINOTIFY notify,
                      fdi::PFNFDIDECRYPT decrypt, void* pvUser);
    fdi::BOOL FDIDestroy(fdi::HFDI hfdi);
    // The cabinet-writing names: looked up, never called by the reader.
    bool HasWriter() const { return fciCreate_ != nullptr; }

private:
    void* handle_ = nullptr;
    fdi::FDICreateFn create_ = nullptr;
    fdi::FDIIsCabinetFn isCabinet_ = nullptr;
    fdi::FDICopyFn copy_ = nullptr;
    fdi::FDIDestroyFn destroy_ = nullptr;
    void* fciCreate_ = nullptr;
};

// The library's path: "somelibs\cabinet.so" beside the program unless a
// test or a tool points elsewhere before the first use.
void SetCabinetLibraryPath(const std::string& path);

}  // namespace qor::cab
