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

// Damage in one entry's data: that entry fails, the others go on.
class EZipCorruptData : public EZipException {
public:
    using EZipException::EZipException;
};

#define QOR_ZIP_EXCEPTION(name, base, text)                          \
    class name : public base {                                       \
    public:                                                          \
        static constexpr const char* kText = text;                   \
        name() : base(kText) {}                                      \
        explicit name(const std::string& message) : base(message) {} \
    };

QOR_ZIP_EXCEPTION(EBadZipFile, EZipException, "Файл не является архивом!")
QOR_ZIP_EXCEPTION(EIncompleteZip, EZipException, "Неожиданный конец архива")
QOR_ZIP_EXCEPTION(ENotAZipFile, EZipException, "Файл не является архивом!")
QOR_ZIP_EXCEPTION(EFatalUnzipError, EZipException, "Premature end of file reached")
QOR_ZIP_EXCEPTION(EUserCanceled, EZipException, "Операция отменена пользователем")
QOR_ZIP_EXCEPTION(EBiggerThanUncompressed, EZipCorruptData, "File is larger than uncompressed size!")
QOR_ZIP_EXCEPTION(ECantWriteUCF, EZipException, "Невозможна запись несжатого файла")
// Raised by the Deflate decoder on corrupt data or a stream that ends
// before its end.
QOR_ZIP_EXCEPTION(EZCompressionError, EZipCorruptData, "error")

#undef QOR_ZIP_EXCEPTION

}  // namespace qor::zip
