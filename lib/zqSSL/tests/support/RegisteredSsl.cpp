// zqSSL's registration files in a test's own classes folder.
#include "zqSSLTestSupport/RegisteredSsl.h"

#include "kestrel/ClassRegistryFile.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace zqssltest {

namespace {

// The library's five registered classes and their descriptions, as its entry points write them.
const char* const kRegistered[][2] = {
    {"Veltrane.zqDES.1", "High level encryption functions"},
    {"Veltrane.zqHash.1", "Access to hashing algorithms"},
    {"Veltrane.zqCrypto.1", "Generalized wrapper for modern encryption algorithms"},
    {"Veltrane.SslSocket.1", "Socket that utilizes SSL to connect"},
    {"Veltrane.SslInitializer.1", "Initializes OpenSSL"},
};

}  // namespace

RegisteredSsl::RegisteredSsl() : m_classes(m_folder.path() / "classes") {
    kestrel::setClassesFolder(m_classes.c_str());
    const std::string library = std::filesystem::canonical(kestrel::test::buildFile("../lib/libzqSSL.so")).string();
    for (const auto& row : kRegistered) {
        kestrel::CClassRegistryFile(row[0], library.c_str(), row[1], true).ExportDataFile(row[0]);
    }
}

RegisteredSsl::~RegisteredSsl() { kestrel::setClassesFolder(nullptr); }

}  // namespace zqssltest
