// zqSSL registered for a test, as the registration tool would register it.
#pragma once

#include <filesystem>

#include "kestrelCoreTestSupport/TempFolder.h"

namespace zqssltest {

// While it lives, the registry reads a classes folder of its own that holds the registration files
// of zqSSL's registered classes, written by the build's libzqSSL.so's own entry point; creation by
// tag then loads the library as in a program. Once loaded, the library stays loaded for the rest of
// the process.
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

}  // namespace zqssltest
