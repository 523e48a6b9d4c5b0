#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "buffered_input.h"
#include "fdi_context.h"

namespace qor::cabinet {

const char kTargetName[] = "<target>";

namespace {

// The target of an extraction (the caller's handle, written as it is), or
// a cabinet opened here for reading, read in large pieces and closed here.
struct CallbackFile {
    fdi::INT_PTR target = 0;
    BufferedInput* input = nullptr;
};

// libmspack passes the system only to some calls, and then sometimes a copy
// of it; the context of the running entry point is this thread's. The
// variable sits in the static thread storage (a pointer fits in what the
// loader keeps spare for loaded libraries), so no dynamic thread storage is
// made for the library, which leak checkers at exit cannot walk.
thread_local Context* current __attribute__((tls_model("initial-exec"))) = nullptr;

mspack_file* Open(mspack_system*, const char* filename, int mode) {
    if (!current) return nullptr;
    Context& c = *current;
    if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(filename, kTargetName) == 0)
        return reinterpret_cast<mspack_file*>(new (std::nothrow) CallbackFile{c.target, nullptr});
    if (mode != MSPACK_SYS_OPEN_READ) return nullptr;
    std::string name(filename);
    const fdi::INT_PTR hf = c.open(name.data(), fdi::_O_RDONLY | fdi::_O_BINARY, 0);
    if (hf == -1 || hf == 0) return nullptr;
    auto* input = new (std::nothrow) BufferedInput(c, hf);
    if (!input) {
        c.close(hf);
        return nullptr;
    }
    auto* f = new (std::nothrow) CallbackFile{0, input};
    if (!f) delete input;
    return reinterpret_cast<mspack_file*>(f);
}

void Close(mspack_file* file) {
    auto* f = reinterpret_cast<CallbackFile*>(file);
    if (!f) return;
    delete f->input;
    delete f;
}

int Read(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<CallbackFile*>(file);
    if (!f || !current || bytes < 0) return -1;
    const unsigned got = f->input ? f->input->Read(buffer, static_cast<unsigned>(bytes))
                                  : current->read(f->target, buffer, static_cast<unsigned>(bytes));
    return got == static_cast<unsigned>(-1) ? -1 : static_cast<int>(got);
}

int Write(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<CallbackFile*>(file);
    if (!f || !current || bytes < 0) return -1;
    if (f->input) return -1;
    const unsigned put = current->write(f->target, buffer, static_cast<unsigned>(bytes));
    if (put != static_cast<unsigned>(bytes)) {
        current->writeFailed = true;
        return -1;
    }
    return bytes;
}

int Seek(mspack_file* file, off_t offset, int mode) {
    auto* f = reinterpret_cast<CallbackFile*>(file);
    if (!f || !current || offset > INT32_MAX || offset < INT32_MIN) return -1;
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    const int32_t to = f->input ? f->input->Seek(static_cast<int32_t>(offset), whence)
                                : current->seek(f->target, static_cast<int32_t>(offset), whence);
    return to == -1 ? -1 : 0;
}

off_t Tell(mspack_file* file) {
    auto* f = reinterpret_cast<CallbackFile*>(file);
    if (!f || !current) return -1;
    return f->input ? f->input->Tell() : current->seek(f->target, 0, SEEK_CUR);
}

void Message(mspack_file*, const char*, ...) {}

void* Alloc(mspack_system*, size_t bytes) {
    if (!current || bytes == 0 || bytes > UINT32_MAX) return nullptr;
    return current->alloc(static_cast<uint32_t>(bytes));
}

void Free(void* ptr) {
    if (ptr && current) current->free(ptr);
}

void Copy(void* src, void* dest, size_t bytes) { std::memmove(dest, src, bytes); }

}  // namespace

void Enter(Context& context) { current = &context; }

void InitCallbackSystem(Context& context) {
    current = &context;
    mspack_system& s = context.system;
    s.open = Open;
    s.close = Close;
    s.read = Read;
    s.write = Write;
    s.seek = Seek;
    s.tell = Tell;
    s.message = Message;
    s.alloc = Alloc;
    s.free = Free;
    s.copy = Copy;
    s.null_ptr = nullptr;
}

bool ReadAt(Context& context, fdi::INT_PTR hf, uint32_t offset, void* buffer, uint32_t size, uint32_t& got) {
    got = 0;
    if (offset > INT32_MAX || context.seek(hf, static_cast<int32_t>(offset), SEEK_SET) == -1) return false;
    const unsigned n = context.read(hf, buffer, size);
    if (n == static_cast<unsigned>(-1)) return false;
    got = n;
    return true;
}

}  // namespace qor::cabinet
