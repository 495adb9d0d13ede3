// The catch of the parameter functions that report a passing failure with one of four lines.
#pragma once

#include "kestrelCore/Exception.h"

namespace ParameterUtil {

// Appends to the failure being handled the line of its kind and rethrows it (call inside a catch
// block only): a lost session "%ls::%ls: Invalid Session exception caught", a missing interface
// "%ls::%ls: Unsupported interface: %ls", any other core failure "%ls::%ls: Quillon exception
// caught"; a foreign failure becomes a new core failure "%ls::%ls: Severe error caught". The class
// is "ParameterUtil", the method the caller's.
[[noreturn]] void rethrowWithContextLine(const char16_t* method);

// Runs the body under that catch.
template <class Body>
decltype(auto) guardedWithLine(const char16_t* method, Body&& body) {
    try {
        return body();
    } catch (...) {
        rethrowWithContextLine(method);
    }
}

}  // namespace ParameterUtil
