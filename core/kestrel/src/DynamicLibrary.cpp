// kestrel::DynamicLibrary over the dynamic loader (dlopen, dlsym, dlclose).
#include "kestrel/DynamicLibrary.h"

#include <dlfcn.h>

#include "WidenedText.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

DynamicLibrary::DynamicLibrary(const char* path) {
    if (path != nullptr) {
        open(path, false);
    }
}

DynamicLibrary::~DynamicLibrary() {
    guardedDestructor(u"DynamicLibrary", [this] {
        m_errorText = u"";
        Free();
    });
}

void DynamicLibrary::HandleError(const char16_t* prefix) {
    m_errorText = prefix;
    const char* loaderText = ::dlerror();
    if (loaderText != nullptr) {
        m_errorText += u": ";
        appendWidened(m_errorText, loaderText);
    }
}

bool DynamicLibrary::Free() {
    if (m_handle == nullptr) {
        return true;
    }
    m_path = "";
    void* handle = m_handle;
    m_handle = nullptr;
    if (::dlclose(handle) != 0) {
        HandleError(u"Error closing dynamic library");
        return false;
    }
    return true;
}

bool DynamicLibrary::open(const char* path, bool /*unused*/) {
    m_errorText = u"";
    if (m_handle != nullptr && !Free()) {
        Exception::warn(u"During open %hs, unable to close: %ls", path, m_errorText.c_str());
    }
    m_path = path;
    // A null or empty path would give the program itself, which is no library.
    m_handle = (path != nullptr && path[0] != 0) ? ::dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (m_handle == nullptr) {
        WideString prefix(u"Error loading dynamic library ");
        appendWidened(prefix, path != nullptr ? path : "");
        HandleError(prefix.c_str());
    }
    return m_handle != nullptr;
}

void DynamicLibrary::openOrThrow(const char* path, bool unused) {
    if (!open(path, unused)) {
        throw Exception(u"%ls", m_errorText.c_str());
    }
}

bool DynamicLibrary::close() {
    m_errorText = u"";
    return Free();
}

void* DynamicLibrary::getSymbol(const char* name, bool mustExist) {
    m_errorText = u"";
    if (m_handle == nullptr) {
        if (!m_path.isEmpty()) {
            throw Exception("Library %hs is not loaded, unable to load symbol \"%hs\"", m_path.c_str(), name);
        }
        throw Exception("No library is loaded, unable to load symbol \"%hs\"", name);
    }
    ::dlerror();
    void* address = name != nullptr ? ::dlsym(m_handle, name) : nullptr;
    if (address == nullptr) {
        m_errorText.format(u"Error loading symbol \"%hs\" from %hs.", name, m_path.c_str());
        if (mustExist) {
            throw Exception(u"%ls", m_errorText.c_str());
        }
    }
    return address;
}

}  // namespace kestrel
