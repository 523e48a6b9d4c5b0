/*
 * Implements FDI's memory and file callbacks over heap blocks and platform::File objects; each
 * open file is handed to FDI as its pointer cast to INT_PTR. Open creates the object, the read,
 * write, seek, date and attribute callbacks look it up, and Close deletes it, so a handle is valid
 * only from Open until Close.
 */
#include "cab/fdi_callbacks.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "qor/platform/break_signal.h"
#include "qor/platform/fs.h"

namespace qor::cab::callbacks {

using platform::File;

namespace {

// Open returns -1 on failure and a real handle is a pointer, so both 0 and -1 map to no file and
// the callers fail.
File* FileOf(fdi::INT_PTR hf) { return hf == 0 || hf == -1 ? nullptr : reinterpret_cast<File*>(hf); }

}  // namespace

void* Alloc(uint32_t size) { return size == 0 ? nullptr : std::malloc(size); }
void Free(void* block) { std::free(block); }

fdi::INT_PTR Open(char* path, int oflag, int /*pmode*/) {
    unsigned access = File::Read;
    switch (oflag & fdi::_O_ACCMODE) {
    case fdi::_O_WRONLY: access = File::Write; break;
    case fdi::_O_RDWR: access = File::ReadWrite; break;
    default: break;
    }
    File::Disposition disposition = File::OpenExisting;
    if (oflag & fdi::_O_CREAT) {
        // _O_CREAT with _O_EXCL maps to CreateNew, with _O_TRUNC to CreateAlways, and alone to
        // OpenAlways; _O_EXCL wins over _O_TRUNC.
        disposition = (oflag & fdi::_O_EXCL) ? File::CreateNew : (oflag & fdi::_O_TRUNC) ? File::CreateAlways
                                                                                         : File::OpenAlways;
    } else if (oflag & fdi::_O_TRUNC) {
        disposition = File::TruncateExisting;
    }
    auto* file = new (std::nothrow) File;
    if (!file) return -1;
    if (!file->open(path, access, disposition)) {
        delete file;
        return -1;
    }
    return reinterpret_cast<fdi::INT_PTR>(file);
}

unsigned Read(fdi::INT_PTR hf, void* buffer, unsigned size) {
    File* f = FileOf(hf);
    const int64_t got = f ? f->read(buffer, size) : -1;
    // A negative result becomes the all-ones unsigned value that FDI reads as an error.
    return got < 0 ? static_cast<unsigned>(-1) : static_cast<unsigned>(got);
}

unsigned Write(fdi::INT_PTR hf, void* buffer, unsigned size) {
    // Ctrl-C in a console program fails the write, which ends the copy.
    if (platform::BreakSignaled()) return static_cast<unsigned>(-1);
    File* f = FileOf(hf);
    const int64_t put = f ? f->write(buffer, size) : -1;
    return put < 0 ? static_cast<unsigned>(-1) : static_cast<unsigned>(put);
}

int Close(fdi::INT_PTR hf) {
    File* f = FileOf(hf);
    if (!f) return -1;
    delete f;
    return 0;
}

int32_t Seek(fdi::INT_PTR hf, int32_t distance, int whence) {
    File* f = FileOf(hf);
    if (!f) return -1;
    const File::Whence w = whence == SEEK_CUR ? File::Current : whence == SEEK_END ? File::End : File::Begin;
    const int64_t at = f->seek(distance, w);
    // A position above INT32_MAX cannot be returned through the 32-bit result, so it is reported
    // as -1.
    return at < 0 || at > INT32_MAX ? -1 : static_cast<int32_t>(at);
}

bool SetDateTime(fdi::INT_PTR hf, uint16_t date, uint16_t time) {
    File* f = FileOf(hf);
    platform::FileTime local = 0, utc = 0;
    // The MS-DOS date and time are local, so they become a local file time first and are then
    // converted to UTC.
    if (!f || !platform::DosDateTimeToFileTime(date, time, local) || !platform::LocalFileTimeToFileTime(local, utc))
        return false;
    return f->setTimes(platform::FileTimes{0, utc, utc});
}

bool SetAttributes(fdi::INT_PTR hf, uint16_t attributes) {
    File* f = FileOf(hf);
    return f && f->setAttributes(attributes);
}

}  // namespace qor::cab::callbacks
