// The kinds of kestrel::Exception. Each rethrows as its own type, so a handler for the kind (or
// for DiffException) still catches the copy.
#pragma once

#include "kestrelCore/Exception.h"

namespace kestrel {

class NotImplementedException : public Exception {
public:
    // "Interface not supported: %ls"; a null name prints as empty.
    explicit NotImplementedException(const char16_t* interfaceName = nullptr);
    explicit NotImplementedException(const char* interfaceName);
    [[noreturn]] void rethrow() const override;
};

class DataRecordTypeException : public Exception {
public:
    DataRecordTypeException();
    explicit DataRecordTypeException(const char* typeName);
    DataRecordTypeException(const char* typeName1, const char* typeName2);
    [[noreturn]] void rethrow() const override;
};

class Win32Exception : public Exception {
public:
    explicit Win32Exception(const char16_t* text);
    Win32Exception(const char16_t* text, int code);
    [[noreturn]] void rethrow() const override;
};

class MemoryException : public Exception {
public:
    MemoryException(int count, int size);
    [[noreturn]] void rethrow() const override;
};

class TimeoutException : public Exception {
public:
    TimeoutException();
    template <class... A>
    explicit TimeoutException(const char16_t* format, const A&... args) : Exception(format, args...) {}
    [[noreturn]] void rethrow() const override;
};

class PropertyAccessException : public Exception {
public:
    PropertyAccessException();
    template <class... A>
    explicit PropertyAccessException(const char16_t* format, const A&... args)
        : Exception(format, args...) {}
    [[noreturn]] void rethrow() const override;
};

class OutOfRangeException : public Exception {
public:
    OutOfRangeException(const char16_t* name, int low, int high, int index);
    [[noreturn]] void rethrow() const override;
};

class DiffException : public Exception {
public:
    DiffException() = default;
    template <class... A>
    explicit DiffException(const char16_t* format, const A&... args) : Exception(format, args...) {}
    template <class... A>
    explicit DiffException(const char* format, const A&... args) : Exception(format, args...) {}
    [[noreturn]] void rethrow() const override;
};

class DiffErrorException : public DiffException {
public:
    DiffErrorException() = default;
    template <class... A>
    explicit DiffErrorException(const char16_t* format, const A&... args)
        : DiffException(format, args...) {}
    template <class... A>
    explicit DiffErrorException(const char* format, const A&... args)
        : DiffException(format, args...) {}
    [[noreturn]] void rethrow() const override;
};

class DiffWarningException : public DiffException {
public:
    DiffWarningException() = default;
    template <class... A>
    explicit DiffWarningException(const char16_t* format, const A&... args)
        : DiffException(format, args...) {}
    template <class... A>
    explicit DiffWarningException(const char* format, const A&... args)
        : DiffException(format, args...) {}
    [[noreturn]] void rethrow() const override;
};

class InvalidIndexException : public Exception {
public:
    // Containers pass the index and their count - 1.
    InvalidIndexException(int index, int maxIndex);
    InvalidIndexException(int index, int low, int high);
    template <class... A>
    explicit InvalidIndexException(const char16_t* format, const A&... args)
        : Exception(format, args...) {}
    template <class... A>
    explicit InvalidIndexException(const char* format, const A&... args)
        : Exception(format, args...) {}
    [[noreturn]] void rethrow() const override;

private:
    void SetMessage(int index, int low, int high);
};

class BadParameterException : public Exception {
public:
    BadParameterException(const char16_t* parameterName, const char16_t* value);
    [[noreturn]] void rethrow() const override;
};

class InvalidParameterValueException : public Exception {
public:
    InvalidParameterValueException() = default;
    [[noreturn]] void rethrow() const override;
    const char16_t* GetExceptionName() const override;
};

}  // namespace kestrel
