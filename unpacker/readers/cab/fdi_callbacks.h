#pragma once
// The memory and file callbacks that the component hands to FDICreate:
// heap blocks, and files of the platform layer behind INT_PTR handles, with
// the legacy C run-time meaning of the open flags.
#include "fdi.h"

namespace qor::cab::callbacks {

void* Alloc(uint32_t size);  // no block for a size of 0
void Free(void* block);
fdi::INT_PTR Open(char* path, int oflag, int pmode);  // -1 on failure
unsigned Read(fdi::INT_PTR hf, void* buffer, unsigned size);
unsigned Write(fdi::INT_PTR hf, void* buffer, unsigned size);
int Close(fdi::INT_PTR hf);
int32_t Seek(fdi::INT_PTR hf, int32_t distance, int whence);
// Sets the last-write and last-access times of an open file from a local
// MS-DOS date and time.
bool SetDateTime(fdi::INT_PTR hf, uint16_t date, uint16_t time);
// Sets the attribute word of an open file (platform::File::setAttributes).
bool SetAttributes(fdi::INT_PTR hf, uint16_t attributes);

}  // namespace qor::cab::callbacks
