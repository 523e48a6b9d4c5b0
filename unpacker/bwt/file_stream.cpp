/*
 * Wraps a platform file handle. The constructor opens or creates the file by stream mode, Read and
 * Write turn failures into short counts, and WriteBuffer turns a short write into EWriteError.
 * Seek maps the stream origins to platform positions, and error messages quote the file name as a
 * native path.
 */
#include "bwt/file_stream.h"

#include "qor/platform/exception.h"

namespace qor::bwt {

namespace {

// Names in messages are paths of this machine, shown with '/'.
std::string Quoted(const std::string& fileName) { return "\"" + platform::NativePath(fileName) + "\""; }

}  // namespace

EWriteError::EWriteError(const std::string& fileName)
    : platform::Exception("Cannot write to file " + Quoted(fileName) + " (disk full?)") {}

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : fileName_(fileName) {
    // fmCreate is tested as a whole value first, because its low bits, 3, would otherwise select
    // read-only access below.
    if (mode == fmCreate) {
        if (!file_.open(fileName, platform::File::ReadWrite, platform::File::CreateAlways))
            throw platform::EFCreateError("Cannot create file " + Quoted(fileName));
        return;
    }
    // Only the low two bits choose access, so share flags such as fmShareDenyWrite have no effect
    // here.
    const unsigned access = (mode & 3) == fmOpenWrite       ? platform::File::Write
                            : (mode & 3) == fmOpenReadWrite ? platform::File::ReadWrite
                                                            : platform::File::Read;
    if (!file_.open(fileName, access, platform::File::OpenExisting))
        throw platform::EFOpenError("Cannot open file " + Quoted(fileName));
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    const int64_t n = file_.read(buffer, static_cast<size_t>(count));
    // A negative result from the platform read becomes 0 bytes read.
    return n < 0 ? 0 : static_cast<int32_t>(n);
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    const int64_t n = file_.write(buffer, static_cast<size_t>(count));
    return n < 0 ? 0 : static_cast<int32_t>(n);
}

void TFileStream::WriteBuffer(const void* buffer, int32_t count) {
    // A count of zero or less writes nothing and never raises.
    if (count > 0 && Write(buffer, count) != count) throw EWriteError(fileName_);
}

int64_t TFileStream::Seek(int64_t offset, uint16_t origin) {
    // Any origin other than 0 or 1 seeks from the end.
    const auto whence = origin == 0   ? platform::File::Begin
                        : origin == 1 ? platform::File::Current
                                      : platform::File::End;
    return file_.seek(offset, whence);
}

int64_t TFileStream::Size() const {
    const auto size = file_.size();
    // A size the platform cannot report reads as 0.
    return size ? static_cast<int64_t>(*size) : 0;
}

}  // namespace qor::bwt
