// Creation by tag through the registration files: read the registration, load the library it
// names, let the load bind the class or ask the library's factory function.
#include "kestrel/ComponentRegistry.h"

#include <dlfcn.h>

#include "WidenedText.h"
#include "kestrel/ClassRegistryFile.h"
#include "kestrel/ClassTag.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

// The factory function a library may export to make the objects of non-proxy registrations.
using FactoryFunction = DynamicObject* (*)(const char* progID);

// The loader's text for its last failure without the white space it may end with.
NarrowString loaderError() {
    const char* raw = ::dlerror();
    NarrowString text(raw != nullptr ? raw : "");
    text.trimRight();
    return text;
}

// Loads the library for good: what it binds at load must stay valid for the rest of the process.
void* loadForGood(const NarrowString& library) {
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const NarrowString reason = loaderError();
        Exception::warn("Failed to load library at path %hs.\n%hs", library.c_str(), reason.c_str());
    }
    return handle;
}

DynamicObject* loadAndCreate(const char* name) {
    CClassRegistryFile registration;
    if (!registration.ImportDataFile(name) || registration.getServerPath().isEmpty()) {
        return nullptr;
    }
    // A registration file says which code to run in this process: only libraries of the
    // installation's own library folder are taken.
    const NarrowString library = libraryPathInLibraryFolder(registration.getServerPath().c_str());
    if (library.isEmpty()) {
        Exception::warn("Library %hs registered for class %hs is not in the library folder %hs; it is not loaded.",
                        registration.getServerPath().c_str(), name, getLibraryFolder().c_str());
        return nullptr;
    }
    void* handle = loadForGood(library);
    if (handle == nullptr || registration.isProxy()) {
        return nullptr;
    }
    ::dlerror();
    auto factory = reinterpret_cast<FactoryFunction>(::dlsym(handle, "DllCreateInstance"));
    if (factory == nullptr) {
        const NarrowString reason = loaderError();
        Exception::warn("Failed to get function ptr from %hs for DllCreateInstance.\n%hs", library.c_str(),
                        reason.c_str());
        return nullptr;
    }
    return factory(name);
}

}  // namespace

DynamicObject* createInstance(const ClassTag& tag) {
    return guarded(u"kestrel::createInstance(ClassTag)", [&] { return loadAndCreate(tag.getName()); });
}

DynamicObject* createInstance(const char* name) {
    return guarded(u"kestrel::createInstance(char*)", [&] { return createInstance(ClassTag::lookup(name)); });
}

bool isClassNameRegistered(const char* name) {
    return guarded(u"kestrel::isClassNameRegistered",
                           [&] { return CClassRegistryFile().ValidateClassName(name); });
}

bool ServerPathFromClassName(const ClassTag& tag, WideString& serverPath) {
    return guarded(u"kestrel::ServerPathFromClassName", [&] {
        serverPath = u"";
        CClassRegistryFile registration;
        if (!registration.ImportDataFile(tag.getName())) {
            return false;
        }
        appendWidened(serverPath, registration.getServerPath().c_str());
        return !registration.isProxy();
    });
}

}  // namespace kestrel
