// zqSSL registered for a test, as the registration tool would register it.
#pragma once

#include <filesystem>

#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrelCoreTestSupport/TempFolder.h"

namespace zqssltest {

// While it lives, the registry reads a classes folder of its own that holds the registration files
// of zqSSL's five registered classes, naming the build's libzqSSL.so; creation by tag then loads
// the library as in a program. Once loaded, the library stays loaded for the rest of the process.
class RegisteredSsl {
public:
    RegisteredSsl();
    ~RegisteredSsl();
    RegisteredSsl(const RegisteredSsl&) = delete;
    RegisteredSsl& operator=(const RegisteredSsl&) = delete;

    const std::filesystem::path& classesFolder() const { return m_classes; }

private:
    kestrel::test::TempFolder m_folder;
    std::filesystem::path m_classes;
};

// A new object of the tag, held through the interface I.
template <class I>
kestrel::Ptr<I> made(const char* tag) {
    kestrel::ObjPtr<kestrel::Object> object(kestrel::newInstance(tag));
    kestrel::Ptr<I> part(static_cast<I*>(object->getAs(I::Tag())));
    object.release();
    return part;
}

}  // namespace zqssltest
