#pragma once
// Exception classes of the program. Messages are UTF-8 and are shown to the
// user by the application's default error box, so they are written for people.

#include <stdexcept>
#include <string>

namespace kalvort {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A component used in a way it does not allow.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A registry key or value that cannot be written.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// A wildcard mask that cannot be compiled.
class EMaskException : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened or created.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace kalvort
