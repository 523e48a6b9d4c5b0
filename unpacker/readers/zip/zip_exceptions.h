#pragma once
// The ZIP engine's exceptions. Every one derives from EZipException, itself
// the platform's base exception; the dispatcher reports the message.
#include <string>

#include "qor/platform/exception.h"

namespace qor::zip {

class EZipException : public platform::Exception {
public:
    using platform::Exception::Exception;
};

#define QOR_ZIP_EXCEPTION(name, text)                                \
    class name : public EZipException {                              \
    public:                                                          \
        static constexpr const char* kText = text;                   \
        name() : EZipException(kText) {}                             \
        explicit name(const std::string& message) : EZipException(message) {} \
    };

QOR_ZIP_EXCEPTION(EBadZipFile, "Файл не является архивом!")
QOR_ZIP_EXCEPTION(EIncompleteZip, "Неожиданный конец архива")
QOR_ZIP_EXCEPTION(ENotAZipFile, "Файл не является архивом!")
QOR_ZIP_EXCEPTION(EFatalUnzipError, "Premature end of file reached")
QOR_ZIP_EXCEPTION(EUserCanceled, "Операция отменена пользователем")
QOR_ZIP_EXCEPTION(EBiggerThanUncompressed, "File is larger than uncompressed size!")
QOR_ZIP_EXCEPTION(ECantWriteUCF, "Невозможна запись несжатого файла")
// Raised by the Deflate decoder on corrupt data; not an EZipException in
// name only: it leaves ExtractSelected like the others.
QOR_ZIP_EXCEPTION(EZCompressionError, "error")

#undef QOR_ZIP_EXCEPTION

}  // namespace qor::zip
