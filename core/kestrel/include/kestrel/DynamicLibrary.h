// kestrel::DynamicLibrary: one shared library opened by path, its symbols and the text of its last
// error.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {

class DynamicLibrary {
public:
    // Opens the library at `path` when one is given.
    explicit DynamicLibrary(const char* path = nullptr);
    // Closes an open library; a failure is recorded, never passed on.
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Closes the library that is open, then opens the one at `path` (a path without '/' is looked
    // up as the loader looks up libraries). Whether a library is open; the error text says why
    // not. The bool is not used.
    bool open(const char* path, bool unused = false);
    // As open; a failure throws the error text.
    void openOrThrow(const char* path, bool unused = false);
    // True when nothing is open or the library was closed.
    bool close();
    // The address of the exported symbol. A missing symbol leaves "Error loading symbol ..." in
    // the error text and gives null, or throws that text with mustExist. Throws when no library
    // is open.
    void* getSymbol(const char* name, bool mustExist);
    // The text of the last failure: empty after an operation that succeeded, null before any.
    const char16_t* getErrorMessage() const { return m_errorText.c_str(); }

private:
    // The error text becomes the prefix, followed by ": " and the loader's text when it has one.
    void HandleError(const char16_t* prefix);
    // Frees the open library; false (with the error text set) when the loader refuses.
    bool Free();

    void* m_handle = nullptr;
    WideString m_errorText;
    NarrowString m_path;
};

}  // namespace kestrel
