// CXmldbSoap: calculable properties, icons, users, package operations, read rights and the upload
// of a component to another server.
#include "Farwire2/XmldbSoap.h"
#include "Farwire2/SoapUtils.h"
#include "XmldbSoapSupport.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

using Farwire2::xmldb::arg;
using Farwire2::xmldb::boundBytes;
using Farwire2::xmldb::compress;
using Farwire2::xmldb::copyTexts;
using Farwire2::xmldb::kXmldbClass;
using Farwire2::xmldb::utf8;
using Farwire2::xmldb::wide;

void CXmldbSoap::GetCalculableProperties(Texts& properties) {
    StringArray reply;
    callService(
        kXmldbClass, u"GetCalculableProperties", u"soap_call_vlt__GetCalculableProperties() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetCalculableProperties(context, endpoint, nullptr, session, &reply);
        },
        [&] { copyTexts(reply, properties); });
}

void CXmldbSoap::FindComponentsForCalculableProperty(const char16_t* propertyName, Texts& componentNames) {
    const kestrel::NarrowString name = utf8(propertyName);
    StringArray reply;
    callService(
        kXmldbClass, u"FindComponentsForCalculableProperty", u"soap_call_vlt__FindComponentsForCalculableProperty() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__FindComponentsForCalculableProperty(context, endpoint, nullptr, session, arg(name),
                                                                      &reply);
        },
        [&] { copyTexts(reply, componentNames); });
}

void CXmldbSoap::GetCalculablePropertiesByCategory(kestrel::iPropertyCollection* categories) {
    NameValuePairArray reply;
    callService(
        kXmldbClass, u"GetCalculablePropertiesByCategory", u"soap_call_vlt__GetCalculablePropertiesByCategory() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetCalculablePropertiesByCategory(context, endpoint, nullptr, session, &reply);
        },
        [&] {
            if (categories == nullptr) {
                kestrel::throwNullDereference();
            }
            for (int i = 0; i < reply.__size; ++i) {
                const vlt__NameValuePair& pair = reply.__ptr[i];
                kestrel::StringArrayValue names;
                for (int v = 0; pair.values != nullptr && v < pair.values->__size; ++v) {
                    names.add(wide(pair.values->__ptr[v]).c_str());
                }
                categories->define(wide(pair.name).c_str(), names, 0);
            }
        });
}

void CXmldbSoap::GetIcons(int flags, Texts& icons) {
    StringArray reply;
    callService(
        kXmldbClass, u"GetIcons", u"soap_call_vlt__GetIcons() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetIcons(context, endpoint, nullptr, session, flags, &reply);
        },
        [&] { copyTexts(reply, icons); });
}

void CXmldbSoap::GetUserNames(Texts& userNames) {
    StringArray reply;
    callService(
        kXmldbClass, u"GetUserNames", u"soap_call_vlt__GetUserNames() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetUserNames(context, endpoint, nullptr, session, &reply);
        },
        [&] { copyTexts(reply, userNames); });
}

void CXmldbSoap::requireMethod(const char16_t* operation, const char16_t* format) {
    checkReady();
    if (!IsMethodSupported(operation, GetSoapEndpoint())) {
        throw kestrel::Exception(format, GetEndpoint(ThrowIfNotConnected));
    }
}

void CXmldbSoap::RegisterPackageComponent(const char16_t* folder, const char16_t* packageName, Bytes componentXml,
                                          kestrel::WideString& guid, int& registered, int flags) {
    kestrel::guarded(kXmldbClass, u"RegisterPackageComponent", [&] {
        registered = 1;
        requireMethod(u"RegisterPackageComponent", u"RegisterPackageComponent method is not supported on %hs");
        const kestrel::NarrowString f = utf8(folder);
        const kestrel::NarrowString package = utf8(packageName);
        char* reply = nullptr;
        CallOptions options;
        options.compress = false;
        callService(
            kXmldbClass, u"RegisterPackageComponent", u"soap_call_vlt__RegisterPackageComponent() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__RegisterPackageComponent(context, endpoint, nullptr, session, arg(f),
                                                               arg(package), boundBytes(context, componentXml), flags,
                                                               reply);
            },
            [&] { guid = wide(reply); }, options);
    });
}

void CXmldbSoap::UnregisterPackageComponent(const char16_t* folder, const char16_t* packageName, int flags) {
    kestrel::guarded(kXmldbClass, u"UnregisterPackageComponent", [&] {
        requireMethod(u"UnregisterPackageComponent", u"UnregisterPackageComponent method is not supported on %hs");
        const kestrel::NarrowString f = utf8(folder);
        const kestrel::NarrowString package = utf8(packageName);
        vlt__EmptyResponse response;
        CallOptions options;
        options.compress = false;
        callService(
            kXmldbClass, u"UnregisterPackageComponent", u"soap_call_vlt__UnregisterPackageComponent() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__UnregisterPackageComponent(context, endpoint, nullptr, session, arg(f),
                                                                 arg(package), flags, response);
            },
            [] {}, options);
    });
}

void CXmldbSoap::CreatePackageFolder(const char16_t* folder, const char16_t* packageName, int flags) {
    kestrel::guarded(kXmldbClass, u"CreatePackageFolder", [&] {
        requireMethod(u"CreatePackageFolder", u"CreatePackageFolder method is not supported on %hs");
        const kestrel::NarrowString f = utf8(folder);
        const kestrel::NarrowString package = utf8(packageName);
        vlt__EmptyResponse response;
        callService(
            kXmldbClass, u"CreatePackageFolder", u"soap_call_vlt__CreatePackageFolder() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__CreatePackageFolder(context, endpoint, nullptr, session, arg(f), arg(package),
                                                          flags, response);
            },
            [] {});
    });
}

bool CXmldbSoap::CanReadComponent(const char16_t* componentName, int flags) {
    return kestrel::guarded(kXmldbClass, u"CanReadComponent", [&] {
        requireMethod(u"CanReadComponent", u"CanReadComponent method is not supported on %hs");
        const kestrel::NarrowString name = utf8(componentName);
        bool reply = false;
        bool canRead = false;
        callService(
            kXmldbClass, u"CanReadComponent", u"soap_call_vlt__CanReadComponent() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__CanReadComponent(context, endpoint, nullptr, session, arg(name), flags, reply);
            },
            [&] { canRead = reply; });
        return canRead;
    });
}

void CXmldbSoap::BuildHeaderList(const TextMap& headerValues, NameValuePairArray& pairs) const {
    kestrel::guarded(kXmldbClass, u"BuildHeaderList", [&] {
        soap* context = m_soapStruct ? m_soapStruct->m_soap : nullptr;
        pairs.soap = context;
        pairs.Resize(static_cast<int>(headerValues.getCount()));
        int i = 0;
        for (const auto& entry : headerValues) {
            vlt__NameValuePair& pair = pairs.__ptr[i++];
            pair.soap = context;
            SoapUtils::CopyWideString(context, &pair.name, entry.getKey().c_str());
            pair.values = soap_new_StringArray(context);
            if (pair.values == nullptr) {
                throw kestrel::Exception(u"soap_malloc failed");
            }
            pair.values->soap = context;
            pair.values->Resize(1);
            SoapUtils::CopyWideString(context, &pair.values->__ptr[0], entry.getValue().c_str());
        }
    });
}

void CXmldbSoap::UploadComponentToRemoteQNServer(const char16_t* componentName, const char16_t* targetHost,
                                                 const char16_t* targetFilePath, const TextMap& headerValues,
                                                 int flags) {
    kestrel::guarded(kXmldbClass, u"UploadComponentToRemoteQNServer", [&] {
        const kestrel::NarrowString name = utf8(componentName);
        const kestrel::NarrowString host = utf8(targetHost);
        const kestrel::NarrowString path = utf8(targetFilePath);
        requireMethod(u"UploadComponentToRemoteQNServer",
                      u"UploadComponentToRemoteQNServer method is not supported on %hs");
        vlt__EmptyResponse response;
        callService(
            kXmldbClass, u"UploadComponentToRemoteQNServer", u"soap_call_vlt__UploadComponentToRemoteQNServer() failed",
            [&](soap* context, const char* endpoint, char* session) {
                // Built anew on each attempt: a retry replaces the context that held the last one.
                NameValuePairArray* headers = soap_new_NameValuePairArray(context);
                if (headers == nullptr) {
                    throw kestrel::Exception(u"soap_malloc failed");
                }
                BuildHeaderList(headerValues, *headers);
                return soap_call_vlt__UploadComponentToRemoteQNServer(context, endpoint, nullptr, session, arg(name),
                                                                      arg(host), arg(path), headers, flags, response);
            },
            [] {});
    });
}
