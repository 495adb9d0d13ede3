// A component library for the component registry tests: one class served by proxy registration,
// one made by the library's factory function, and the registration entry points.
#include <cstdint>
#include <mutex>

#include "kestrel/Class.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/Object.h"

namespace kestrel {
namespace {

// Bound to its tag when the library loads, as every class of a proxy registration is. Its class
// object is unbound when the library is unloaded again, which the tests do after registering.
class RegistryProbe final : public DynamicObject {
public:
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.test.RegistryProbe.1");
        return tag;
    }
    static ClassImp<RegistryProbe>& m_class() {
        static ClassImp<RegistryProbe> instance;
        return instance;
    }
    static Object* newInstance() { return new RegistryProbe(); }

    const ClassTag& getClassTag() const override { return Tag(); }
    Class& getClass() const override { return m_class(); }
    void deleteInstance() override { delete this; }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        return tag == Tag() ? partAddress(this) : DynamicObject::_SeekClassIdentity(tag);
    }

private:
    ~RegistryProbe() override = default;
};

// Never bound to its tag: only the factory function makes it.
class FactoryProbe final : public DynamicObject {
public:
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.test.FactoryProbe.1");
        return tag;
    }

    const ClassTag& getClassTag() const override { return Tag(); }
    void deleteInstance() override { delete this; }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        return tag == Tag() ? partAddress(this) : DynamicObject::_SeekClassIdentity(tag);
    }

private:
    ~FactoryProbe() override = default;
};

NarrowString& libraryPath() {
    static NarrowString path;
    return path;
}

Array<CKcmClassInfo> classTable() {
    Array<CKcmClassInfo> classes;
    classes.add(CKcmClassInfo("Veltrane.test.RegistryProbe.1", "Registry test class",
                              CKcmClassInfo::ProxyRegistration));
    classes.add(CKcmClassInfo("Veltrane.test.FactoryProbe.1", "Made by the factory function", 0));
    return classes;
}

std::int32_t runRegistration(bool registering) {
    static std::once_flag mapFilled;
    return CKcmLibraryUtils::RunLibraryRegistration(classTable, libraryPath().c_str(), registering, mapFilled);
}

}  // namespace
}  // namespace kestrel

extern "C" std::int32_t DllRegisterServer() {
    return kestrel::runRegistration(true);
}

extern "C" std::int32_t DllUnregisterServer() {
    return kestrel::runRegistration(false);
}

extern "C" kestrel::DynamicObject* DllCreateInstance(const char* progID) {
    using kestrel::FactoryProbe;
    if (kestrel::compareNoCase(progID, FactoryProbe::Tag().getName()) != 0) {
        return nullptr;
    }
    return new FactoryProbe();
}

namespace {

// What the library does when it is loaded: keep its own path and bind its proxy class.
bool attach() {
    kestrel::CKcmLibraryUtils::SetLibraryIdentifier(reinterpret_cast<const void*>(&DllRegisterServer),
                                                    kestrel::libraryPath());
    kestrel::RegistryProbe::m_class();
    return true;
}

[[maybe_unused]] const bool attached = attach();

}  // namespace
