/*
 * Holds one library handle that is loaded on demand: Resolve() calls Load() each time, which loads
 * only while no handle is held.
 */
#include "bindings/lazy_library.h"

namespace qor::bindings {

LazyLibrary::~LazyLibrary() { Free(); }

void LazyLibrary::Free() {
    if (handle_) platform::FreeLibrary(handle_);
    handle_ = nullptr;
}

bool LazyLibrary::Load() {
    if (!handle_) handle_ = platform::LoadLibrary(path_);
    return handle_ != nullptr;
}

void* LazyLibrary::Resolve(const char* name) {
    return Load() ? platform::GetProcAddress(handle_, name) : nullptr;
}

}  // namespace qor::bindings
