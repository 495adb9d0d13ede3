// CLocatorSoap: the questions a client asks beside its work: endpoints, configuration, messages,
// jobs, packages, collections and roles.
#include "Farwire2/LocatorSoap.h"

#include <string>

#include "ClientSupport.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"

namespace {

const char16_t* const kClass = u"CLocatorSoap";

using Farwire2::upperAscii;
using Farwire2::utf8;
using Farwire2::wide;

kestrel::WideString valueAt(const vlt__NameValuePair& pair, int index) {
    return pair.values != nullptr && pair.values->__size > index ? wide(pair.values->__ptr[index])
                                                                 : kestrel::WideString(u"");
}

// Each pair's name (upper-cased when asked) with its first value, merged into the map.
void mergeFirstValues(const NameValuePairArray& pairs, CLocatorSoap::TextMap& map, bool upperCase) {
    for (int i = 0; i < pairs.__size; ++i) {
        const vlt__NameValuePair& pair = pairs.__ptr[i];
        const kestrel::WideString name = upperCase ? upperAscii(wide(pair.name)) : wide(pair.name);
        const kestrel::WideString value = valueAt(pair, 0);
        auto found = map.find(name);
        if (found == map.end()) {
            map.put(name, value);
        } else {
            found->getValue() = value;
        }
    }
}

void appendStrings(const StringArray& items, kestrel::Array<kestrel::WideString>& out) {
    for (int i = 0; i < items.__size; ++i) {
        out.add(wide(items.__ptr[i]));
    }
}

}  // namespace

void CLocatorSoap::checkConfigured() const {
    if (!IsConfigLoaded()) {
        throw kestrel::Exception(u"Configuration isn't loaded. Create a CLocatorSoap first.");
    }
}

kestrel::WideString CLocatorSoap::GetEndpoint(const char16_t* serviceName, int flags) {
    kestrel::WideString result;
    kestrel::guarded(kClass, u"GetEndpoint", [&] {
        checkConfigured();
        const kestrel::NarrowString name = utf8(serviceName);
        char* url = nullptr;
        CallOptions options;
        options.needsSession = false;
        if (HasSessionId() && IsMethodSupported(u"GetEndpoint2", GetSoapEndpoint())) {
            callService(
                kClass, u"GetEndpoint", u"soap_call_vlt__GetEndpoint2() failed",
                [&](soap* context, const char* endpoint, char* session) {
                    return soap_call_vlt__GetEndpoint2(context, endpoint, nullptr, session,
                                                       const_cast<char*>(name.c_str()), flags, url);
                },
                [&] { result = wide(url); }, options);
        } else {
            callService(
                kClass, u"GetEndpoint", u"soap_call_vlt__GetEndpoint() failed",
                [&](soap* context, const char* endpoint, char*) {
                    return soap_call_vlt__GetEndpoint(context, endpoint, nullptr, const_cast<char*>(name.c_str()), url);
                },
                [&] { result = wide(url); }, options);
        }
    });
    return result;
}

void CLocatorSoap::GetConfigurationSettings(TextMap& map) {
    kestrel::guarded(kClass, u"GetConfigurationSettings", [&] {
        checkConfigured();
        NameValuePairArray settings;
        CallOptions options;
        options.needsSession = false;
        callService(
            kClass, u"GetConfigurationSettings", u"soap_call_vlt__GetConfigurationSettings() failed",
            [&](soap* context, const char* endpoint, char*) {
                return soap_call_vlt__GetConfigurationSettings(context, endpoint, nullptr, &settings);
            },
            [&] { mergeFirstValues(settings, map, true); }, options);
    });
}

void CLocatorSoap::GetMessages(const kestrel::WideString& sessionId, kestrel::Array<kestrel::WideString>& messages) {
    kestrel::guarded(kClass, u"GetMessages", [&] {
        checkConfigured();
        const kestrel::NarrowString session = utf8(sessionId.c_str());
        StringArray reply;
        CallOptions options;
        options.needsSession = false;
        callService(
            kClass, u"GetMessages", u"soap_call_vlt__GetMessages() failed",
            [&](soap* context, const char* endpoint, char*) {
                return soap_call_vlt__GetMessages(context, endpoint, nullptr, const_cast<char*>(session.c_str()), &reply);
            },
            [&] {
                messages.resize(0);
                appendStrings(reply, messages);
            },
            options);
    });
}

void CLocatorSoap::GetAllJobs(kestrel::Array<kestrel::WideString>& jobIds, const char16_t* clientType, int flags,
                              kestrel::Array<kestrel::WideString>& hostEndpoints) {
    kestrel::guarded(kClass, u"GetAllJobs", [&] {
        checkConfigured();
        const kestrel::NarrowString type = utf8(clientType);
        JobArray jobs;
        CallOptions options;
        options.needsSession = false;
        callService(
            kClass, u"GetAllJobs", u"soap_call_vlt__GetAllJobs() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetAllJobs(context, endpoint, nullptr, session, const_cast<char*>(type.c_str()),
                                                 flags, &jobs);
            },
            [&] {
                for (int i = 0; i < jobs.__size; ++i) {
                    jobIds.add(wide(jobs.__ptr[i].jobID));
                    hostEndpoints.add(wide(jobs.__ptr[i].jobHostEndPoint));
                }
            },
            options);
    });
}

void CLocatorSoap::GetAllJobDetails(const char16_t* clientType, int flags, kestrel::Array<JOBINFO>& jobs) {
    kestrel::guarded(kClass, u"GetAllJobDetails", [&] {
        checkConfigured();
        const kestrel::NarrowString type = utf8(clientType);
        Base64BinaryArray documents;
        CallOptions options;
        options.needsSession = false;
        callService(
            kClass, u"GetAllJobDetails", u"soap_call_vlt__GetAllJobsWithDetails failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetAllJobsWithDetails(context, endpoint, nullptr, session,
                                                            const_cast<char*>(type.c_str()), flags, &documents);
            },
            [&] {
                for (int i = 0; i < documents.__size; ++i) {
                    const xsd__base64Binary& document = documents.__ptr[i];
                    kestrel::Array<unsigned char> bytes;
                    if (document.__ptr != nullptr && document.__size > 0) {
                        bytes.assign(document.__ptr, static_cast<std::uint32_t>(document.__size));
                    }
                    JOBINFO& job = jobs.add(JOBINFO());
                    FillJobInfoFromResults(bytes, job);
                }
            },
            options);
    });
}

void CLocatorSoap::GetServerConfig(const kestrel::WideString& sessionId, kestrel::Array<TextMap>& configs) {
    kestrel::guarded(kClass, u"GetServerConfig", [&] {
        checkConfigured();
        const kestrel::NarrowString session = utf8(sessionId.c_str());
        vlt__ServerConfigResponse reply;
        CallOptions options;
        options.needsSession = false;
        callService(
            kClass, u"GetServerConfig", u"soap_call_vlt__GetServerConfig() failed",
            [&](soap* context, const char* endpoint, char*) {
                return soap_call_vlt__GetServerConfig(context, endpoint, nullptr, const_cast<char*>(session.c_str()),
                                                      0, reply);
            },
            [&] {
                const ServerConfigDetailArray& details = reply._return;
                const auto n = static_cast<std::uint32_t>(details.__size > 0 ? details.__size : 0);
                configs.resize(n);
                for (std::uint32_t j = 0; j < n; ++j) {
                    const NameValuePairArray* pairs = details.__ptr[j].configDetail;
                    if (pairs != nullptr) {
                        mergeFirstValues(*pairs, configs[j], false);
                    }
                }
            },
            options);
    });
}

void CLocatorSoap::GetPackageNameMap(TextMap& map) {
    kestrel::guarded(kClass, u"GetPackageNameMap", [&] {
        checkConfigured();
        NameValuePairArray pairs;
        CallOptions options;
        options.needsSession = false;
        callService(
            kClass, u"GetPackageNameMap", u"soap_call_vlt__GetPackageNameMap() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetPackageNameMap(context, endpoint, nullptr, session, &pairs);
            },
            [&] { mergeFirstValues(pairs, map, false); }, options);
    });
}

void CLocatorSoap::GetCollectionsInfo(kestrel::Array<kestrel::WideString>& ids,
                                      kestrel::Array<kestrel::WideString>& names,
                                      kestrel::Array<kestrel::WideString>& third,
                                      kestrel::Array<kestrel::WideString>& fourth,
                                      kestrel::Array<kestrel::WideString>& fifth) {
    kestrel::guarded(kClass, u"GetCollectionsInfo", [&] {
        checkConfigured();
        NameValuePairArray pairs;
        CallOptions options;
        options.needsSession = false;
        callService(
            kClass, u"GetCollectionsInfo", u"soap_call_vlt__GetPackageNameMap() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetPackageNameMap(context, endpoint, nullptr, session, &pairs);
            },
            [&] {
                const auto n = static_cast<std::uint32_t>(pairs.__size);
                for (kestrel::Array<kestrel::WideString>* column : {&ids, &names, &third, &fourth, &fifth}) {
                    column->resize(0);
                    column->resize(n);
                }
                for (std::uint32_t j = 0; j < n; ++j) {
                    const vlt__NameValuePair& pair = pairs.__ptr[j];
                    const int count = pair.values != nullptr ? pair.values->__size : 0;
                    ids[j] = wide(pair.name);
                    names[j] = valueAt(pair, 0);
                    third[j] = valueAt(pair, 1);
                    fourth[j] = valueAt(pair, 2);
                    fifth[j] = count >= 4 ? valueAt(pair, 3) : wide(pair.name);
                }
            },
            options);
    });
}

void CLocatorSoap::GetRolesMap(kestrel::HashMap<unsigned int, kestrel::WideString>& roles) {
    kestrel::guarded(kClass, u"GetRolesMap", [&] {
        checkConfigured();
        if (!IsMethodSupported(u"GetRolesMap", GetSoapEndpoint())) {
            return;
        }
        NameValuePairArray pairs;
        CallOptions options;
        options.needsSession = false;
        callService(
            kClass, u"GetRolesMap", u"soap_call_vlt__GetRolesMap() failed",
            [&](soap* context, const char* endpoint, char*) {
                return soap_call_vlt__GetRolesMap(context, endpoint, nullptr, 0, &pairs);
            },
            [&] {
                for (int i = 0; i < pairs.__size; ++i) {
                    const vlt__NameValuePair& pair = pairs.__ptr[i];
                    // A pair without a value reads as id 0, as an empty text does.
                    const kestrel::WideString idText = valueAt(pair, 0);
                    const auto id = static_cast<unsigned int>(kestrel::util::stringToInt(idText.c_str()));
                    auto found = roles.find(id);
                    if (found == roles.end()) {
                        roles.put(id, wide(pair.name));
                    } else {
                        found->getValue() = wide(pair.name);
                    }
                }
            },
            options);
    });
}

void CLocatorSoap::GetUserRoles(kestrel::Array<kestrel::WideString>& roles) {
    kestrel::guarded(kClass, u"GetUserRoles", [&] {
        roles.resize(0);
        if (!HasSessionId()) {
            throw kestrel::Exception(u"Invalid session ID. Probably not logged in.");
        }
        if (!IsMethodSupported(u"GetUserRoles", GetSoapEndpoint())) {
            return;
        }
        StringArray reply;
        CallOptions options;
        options.throwOnFailure = false;
        callService(
            kClass, u"GetUserRoles", nullptr,
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetUserRoles(context, endpoint, nullptr, session, 0, &reply);
            },
            [&] { appendStrings(reply, roles); }, options);
    });
}

void CLocatorSoap::GetHWAddress(kestrel::WideString& address) {
    kestrel::guarded(kClass, u"GetHWAddress", [&] {
        char* reply = nullptr;
        address = u"";
        CallOptions options;
        options.throwOnFailure = false;
        callService(
            kClass, u"GetHWAddress", nullptr,
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetHWAddress(context, endpoint, nullptr, session, reply);
            },
            [&] { address = wide(reply); }, options);
    });
}
