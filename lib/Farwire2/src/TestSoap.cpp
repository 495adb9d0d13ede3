// CTestSoap: the connection, configuration and client-version tests of a server.
#include "Farwire2/TestSoap.h"
#include "ClientSupport.h"

#include <chrono>
#include <string>
#include <thread>

#include "Farwire2/SoapExceptions.h"
#include "Farwire2/SoapStruct.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"
#include "zqbaseclient/SoapUtils.h"

// Probes a server over SOAP and turns the outcome into flags, texts and a return value instead of
// exceptions. Each of the three tests builds a TestStructure for its endpoint, makes one kind of
// call on its context, repeats that call after transport failures, copies the answer out and then
// ends the call. The tests run inside reported, which converts whatever they throw into an error
// text.
KESTREL_DEFINE_CLASS(CTestSoap, "Veltrane.CTestSoap.1", CSoapBase)

namespace {

using Farwire2::utf8;

using Farwire2::wide;

// Only these two results are worth another attempt; any other, such as a SOAP fault, ends the
// attempts at once.
bool isTransportFailure(int result) { return result == SOAP_TCP_ERROR || result == SOAP_EOF; }

// The structure of one test: no keep-alive, no compression, the process-wide cookie store.
struct TestStructure : SoapUtils::SoapStruct {
    explicit TestStructure(const char* endpoint)
        : SoapStruct(zqSoapUtils::UseHttp(endpoint), "wslocator.dll", false, false,
                     CSoapBase::GetCookieStoreForSoapCHttp(endpoint)) {}
};

// Calls until the call succeeds; a transport failure is tried again after the pause, at most
// mostCalls calls; the last such failure or any other throws SoapException with the text.
template <class Call>
void callTrying(soap* context, int mostCalls, int pauseMs, const char16_t* failure, Call&& call) {
    // The count starts at 1 and is compared for equality, so mostCalls must be at least 1. With 3
    // calls and a 100 ms pause, a dead server costs three calls and two pauses, 200 ms of waiting
    // in all.
    for (int n = 1;; ++n) {
        const int result = call();
        if (result == SOAP_OK) {
            return;
        }
        // Tested before the pause, so the last failure is thrown without a further wait, while the
        // context still holds its details.
        if (!isTransportFailure(result) || n == mostCalls) {
            throw SoapException(failure, context);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

// The failure's messages joined with "\n", or the text for a failure of another kind.
template <class Body>
bool reported(kestrel::WideString& error, const char16_t* otherFailure, Body&& body) {
    // On success the error is left as it was, so a caller that wants it empty must clear it first.
    // A body that returns early also counts as success.
    try {
        body();
        return true;
    } catch (kestrel::Exception& e) {
        error = e.getErrorMessageBlock(u"\n");
    } catch (...) {
        error = otherFailure;
    }
    return false;
}

bool sameAscii(const kestrel::WideString& a, const char16_t* b) { return a.equalsNoCase(b); }

}  // namespace

// The body always throws, so no copy ever comes into being.
CTestSoap::CTestSoap(const CTestSoap& other) : kestrel::CountedObject(other), CSoapBase() {
    throw kestrel::Exception(u"Unable to clone CTestSoap");
}

void CTestSoap::ListMethods(MethodMap& methods) const {
    kestrel::guarded(u"CTestSoap", u"ListMethods", [&] {
        const char* endpoint = GetEndpoint(EndpointOnly);
        TestStructure structure(endpoint);
        // The qualified name is needed: the one-parameter ListMethods of this class hides the
        // base's overload.
        CSoapBase::ListMethods(methods, structure);
    });
}

void CTestSoap::GetDefaultMethods(MethodMap& methods) const {
    // Entries left from an earlier use of the map are dropped first.
    methods.clear();
    for (const char16_t* name : {u"ListMethods", u"Login", u"GetConfigurationSettings", u"GetEndpoint", u"GetAllJobs",
                                 u"GetMessages", u"CheckQuillonClientVersion"}) {
        AddMethodToMap(name, methods);
    }
}

// useHttp is set before the call and so is known even when the server does not answer. The text
// results change only for settings the server sends; otherwise they keep the caller's values.
// secondFlag is only ever cleared.
bool CTestSoap::TestServerConnection(const char16_t* endpoint, kestrel::WideString& error, bool& authenticate,
                                     bool& secondFlag, bool& useHttp, kestrel::WideString& root,
                                     kestrel::WideString& serverVersion, kestrel::WideString& xmldbEndpoint,
                                     kestrel::WideString& /*unusedText*/, kestrel::WideString& fileEndpoint,
                                     kestrel::WideString& installerLocation) {
    error = u"";
    return reported(error, u"Error while loading SOAP configuration", [&] {
        const kestrel::NarrowString target = utf8(endpoint);
        useHttp = UseHttp(target.c_str());
        authenticate = false;
        secondFlag = false;
        TestStructure structure(target.c_str());
        soap* context = structure.m_soap;
        NameValuePairArray settings;
        callTrying(context, 3, 100, u"soap_call_vlt__GetConfigurationSettings() failed", [&] {
            return soap_call_vlt__GetConfigurationSettings(context, target.c_str(), nullptr, &settings);
        });
        for (int i = 0; i < settings.__size; ++i) {
            const vlt__NameValuePair& pair = settings.__ptr[i];
            const kestrel::WideString name = wide(pair.name);
            // Only the first value of a setting counts; a missing or empty list is passed on as
            // null.
            const kestrel::WideString value =
                wide(pair.values != nullptr && pair.values->__size > 0 ? pair.values->__ptr[0] : nullptr);
            // Names match in any letter case, unknown ones are skipped, and of a repeated name the
            // last wins.
            if (sameAscii(name, VLT_USEAUTHENTICATION)) {
                authenticate = kestrel::util::stringToBoolean(value.c_str() != nullptr ? value.c_str() : u"");
            } else if (sameAscii(name, VLT_ROOT)) {
                root = value;
            } else if (sameAscii(name, VLT_SERVERVERSION)) {
                serverVersion = value;
            } else if (sameAscii(name, VLT_XMLDBENDPOINT)) {
                xmldbEndpoint = value;
            } else if (sameAscii(name, VLT_FILEENDPOINT)) {
                fileEndpoint = value;
            } else if (sameAscii(name, VLT_CLIENTINSTALLERLOCATION)) {
                installerLocation = value;
            }
        }
        // Comes after the loop because the settings' strings live in the context's memory until
        // the call is ended.
        Farwire2::endCall(context);
    });
}

// True only when the server answered. False with an empty error means that there was nothing to
// test; false with a text means that the test failed. The endpoint found is handed back through
// the parameter.
bool CTestSoap::TestInitialConfiguration(kestrel::WideString& error, bool& flag, bool& useHttp,
                                         kestrel::WideString& endpoint) {
    error = u"";
    bool tested = false;
    const bool ended = reported(error, u"Error while testing server connection", [&] {
        bool stored = !endpoint.isEmpty();
        if (!stored) {
            stored = zqSoapUtils::GetServerEndpointSetting(endpoint);
        }
        // A client with neither a given nor a stored endpoint stops here, with tested still false
        // and the flags untouched; a server goes on to the default locator.
        if (!stored && !IsServer()) {
            return;
        }
        // Asks the text rather than stored, so a stored but empty setting also falls back to the
        // default.
        if (endpoint.isEmpty()) {
            endpoint = zqSoapUtils::GetDefaultLocatorEndpoint();
        }
        const kestrel::NarrowString target = utf8(endpoint.c_str());
        useHttp = UseHttp(target.c_str());
        flag = false;
        TestStructure structure(target.c_str());
        soap* context = structure.m_soap;
        const kestrel::NarrowString name = utf8(VLT_RUNNERENDPOINT);
        char* url = nullptr;
        callTrying(context, 3, 100, u"soap_call_vlt__GetEndpoint() failed", [&] {
            // The returned url is not looked at: an answer of any content passes the test.
            return soap_call_vlt__GetEndpoint(context, target.c_str(), nullptr, const_cast<char*>(name.c_str()), url);
        });
        Farwire2::endCall(context);
        tested = true;
    });
    return ended && tested;
}

// An answer fills in the results, a refusal by a reachable server leaves the defaults without an
// error, and a lasting transport failure leaves the defaults and sets the error.
void CTestSoap::TestQNClientCompatibilty(const char16_t* endpoint, const char16_t* clientVersion,
                                         VersionComparison& comparison, VersionCompatibility& compatibility,
                                         bool& downloadsPermitted, kestrel::WideString& serverVersion,
                                         kestrel::WideString& error) {
    comparison = ServerClientSame;
    compatibility = CompatibilityTrue;
    downloadsPermitted = true;
    kestrel::WideString failure;
    if (!reported(failure, u"Error while checking Client Version", [&] {
            const kestrel::NarrowString target = utf8(endpoint);
            const kestrel::NarrowString version = utf8(clientVersion);
            TestStructure structure(target.c_str());
            soap* context = structure.m_soap;
            vlt__CheckQuillonClientVersionResponse response;
            // Not callTrying, which would throw on the non-transport results that are accepted
            // here. Eleven calls with ten pauses of 200 ms make up to 2 s of waiting, besides the
            // calls themselves.
            for (int n = 1;; ++n) {
                const int result = soap_call_vlt__CheckQuillonClientVersion(
                    context, target.c_str(), nullptr, const_cast<char*>(version.c_str()), response);
                if (result == SOAP_OK) {
                    break;
                }
                if (!isTransportFailure(result)) {
                    return;  // an older server without the operation: the defaults stand, quietly
                }
                if (n == 11) {
                    // Unreachable: the defaults stand, but the caller learns why.
                    throw SoapException(u"soap_call_vlt__CheckQuillonClientVersion() failed", context);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            const vlt__ServerInfo& info = response._return;
            comparison = info.versionComparisonEnum;
            compatibility = info.clientCompatibleEnum;
            downloadsPermitted = info.clientInstallDownloadsPermitted;
            serverVersion = wide(info.serverVersion);
            Farwire2::endCall(context);
        })) {
        // Written only on failure; unlike in the other two tests, an earlier text in error
        // otherwise stays.
        error = failure;
    }
}
