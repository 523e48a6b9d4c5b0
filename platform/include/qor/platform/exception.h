#pragma once
// Exceptions of the platform layer (the counterparts of the window
// framework's base exception and its kin).
#include <stdexcept>
#include <string>

namespace qor::platform {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};
class EListError : public Exception { using Exception::Exception; };
class EFOpenError : public Exception { using Exception::Exception; };
class EFCreateError : public Exception { using Exception::Exception; };
class EInOutError : public Exception {
public:
    EInOutError(const std::string& message, int code) : Exception(message), errorCode(code) {}
    int errorCode;
};

}  // namespace qor::platform
