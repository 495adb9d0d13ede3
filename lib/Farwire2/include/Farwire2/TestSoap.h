// CTestSoap: three questions asked of a server's locator before log-on, each on a temporary SOAP
// structure of its own, so that they run on any thread and need no wrapper.
#pragma once

#include "Farwire2/SoapBase.h"
#include "kestrel/BaseString.h"
#include "soapStub.h"

class CTestSoap : public CSoapBase {
    KESTREL_CLASS(CTestSoap, kestrel::kNoPool)

public:
    CTestSoap() = default;
    // Refused: "Unable to clone CTestSoap".
    CTestSoap(const CTestSoap& other);

    // Reads the locator's configuration: the authentication flag ("IMPERSONATE"), root, server
    // version, component-database, file and client-installer settings. unusedText is not written.
    // False with the failure in error; never throws.
    static bool TestServerConnection(const char16_t* endpoint, kestrel::WideString& error, bool& authenticate,
                                     bool& secondFlag, bool& useHttp, kestrel::WideString& root,
                                     kestrel::WideString& serverVersion, kestrel::WideString& xmldbEndpoint,
                                     kestrel::WideString& unusedText, kestrel::WideString& fileEndpoint,
                                     kestrel::WideString& installerLocation);
    // Asks the configured (or given, or default) locator for the runner's endpoint. Without a
    // stored endpoint on a client machine: false, empty error, nothing sent.
    static bool TestInitialConfiguration(kestrel::WideString& error, bool& flag, bool& useHttp,
                                         kestrel::WideString& endpoint);
    // The server's view of this client's version; the defaults (same, compatible, downloads
    // permitted) stand when the server does not answer. A server without the operation leaves the
    // error untouched; one that cannot be reached at all puts the transport failure there.
    static void TestQNClientCompatibilty(const char16_t* endpoint, const char16_t* clientVersion,
                                         VersionComparison& comparison, VersionCompatibility& compatibility,
                                         bool& downloadsPermitted, kestrel::WideString& serverVersion,
                                         kestrel::WideString& error);

protected:
    void ListMethods(MethodMap& methods) const override;
    void GetDefaultMethods(MethodMap& methods) const override;
};
