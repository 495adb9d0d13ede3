// CXmldbSoap: construction, the method list, folders, components and their versions.
#include "Farwire2/XmldbSoap.h"

#include "XmldbSoapSupport.h"
#include "kestrel/Constants.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"

using Farwire2::xmldb::arg;
using Farwire2::xmldb::boundBytes;
using Farwire2::xmldb::compress;
using Farwire2::xmldb::copyBytes;
using Farwire2::xmldb::copyTexts;
using Farwire2::xmldb::decodeFolderContents;
using Farwire2::xmldb::decompress;
using Farwire2::xmldb::kXmldbClass;
using Farwire2::xmldb::readServerReturns;
using Farwire2::xmldb::receivedComponentXml;
using Farwire2::xmldb::utf8;
using Farwire2::xmldb::wide;

namespace Farwire2::xmldb {

void decodeFolderContents(const char* text, bool compressed, kestrel::WideString& contents) {
    kestrel::Array<unsigned char> bytes;
    if (kestrel::util::Base64::Decode(text != nullptr ? text : "", bytes) != 0) {
        throw kestrel::Exception(u"The folder contents are not Base64 text");
    }
    if (compressed && bytes.getSize() > 0) {
        const kestrel::Array<unsigned char> packed = bytes;
        zqCompress(1, true, false).Decompress(bytes, packed, -1);
    }
    kestrel::util::ConvertUTF8toString(contents, bytes.getSize() > 0 ? &bytes[0] : nullptr,
                                       static_cast<int>(bytes.getSize()), true, false);
}

void receivedComponentXml(const xsd__base64Binary& data, bool zipped, bool wantedCompressed,
                          kestrel::Array<unsigned char>& xml) {
    kestrel::Array<unsigned char> received;
    copyBytes(data, received);
    if (zipped && !wantedCompressed) {
        decompress(received, xml);
    } else if (!zipped && wantedCompressed) {
        compress(received, xml);
    } else {
        xml = received;
    }
}

void readServerReturns(const NameValuePairArray& returns, kestrel::WideString& guid, int& protocolVersion) {
    for (int i = 0; i < returns.__size; ++i) {
        const vlt__NameValuePair& pair = returns.__ptr[i];
        // A pair without a value says nothing: it leaves its result as it was.
        if (pair.name == nullptr || pair.values == nullptr || pair.values->__size < 1) {
            continue;
        }
        const kestrel::WideString name = wide(pair.name);
        if (name == kestrel::WideString(VLT_ComponentGUID)) {
            guid = wide(pair.values->__ptr[0]);
        } else if (name == kestrel::WideString(VLT_ProtocolVersion)) {
            protocolVersion = kestrel::util::stringToInteger(wide(pair.values->__ptr[0]).c_str(), nullptr, true);
        }
    }
}

}  // namespace Farwire2::xmldb

KESTREL_DEFINE_CLASS(CXmldbSoap, "Veltrane.CXmldbSoap.1", CSoapBase, kestrel::iComponentInfoProvider)

CXmldbSoap::CXmldbSoap() : m_cache(std::make_unique<ComponentInfoCache>()) {
    kestrel::guarded(kXmldbClass, u"CXmldbSoap", [&] {
        SetEndpoint(GetSettings().GetSetting(VLT_XMLDBENDPOINT));
        initializeStructure();
    });
}

CXmldbSoap::CXmldbSoap(const char16_t* endpoint, const char16_t* sessionId, const char16_t* locatorEndpoint)
    : CSoapBase(endpoint, sessionId, locatorEndpoint, false), m_cache(std::make_unique<ComponentInfoCache>()) {
    kestrel::guarded(kXmldbClass, u"CXmldbSoap", [&] { initializeStructure(); });
}

CXmldbSoap::CXmldbSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings)
    : CSoapBase(endpoint, sessionId, settings), m_cache(std::make_unique<ComponentInfoCache>()) {
    kestrel::guarded(kXmldbClass, u"CXmldbSoap", [&] { initializeStructure(); });
}

CXmldbSoap::CXmldbSoap(const CXmldbSoap& other)
    : kestrel::CountedObject(other), CSoapBase(), kestrel::iComponentInfoProvider(other) {
    throw kestrel::Exception(u"Unable to clone CXmldbSoap");
}

CXmldbSoap::~CXmldbSoap() {
    kestrel::guardedDestructor(kXmldbClass, [&] {
        if (m_cache) {
            std::lock_guard<std::mutex> guard(m_cache->lock);
            m_cache->entries.freeAll();
        }
    });
}

void CXmldbSoap::initializeStructure() {
    InitializeSoapStruct(UseHttp(GetEndpoint(EndpointOnly)), "wsxmldb.dll", true);
}

bool CXmldbSoap::payloadCompressionWanted() const {
    if (!AllowCompression()) {
        return true;
    }
    const char16_t* deflate = GetSettings().GetSetting(VLT_ConfigTokensModDeflate);
    return !kestrel::util::stringToBoolean(deflate != nullptr ? deflate : u"");
}

void CXmldbSoap::checkReady() const {
    if (!HasSessionId()) {
        throw kestrel::Exception(u"Invalid session ID. Probably not logged in.");
    }
    if (!m_soapStruct) {
        throw kestrel::Exception(u"Soap structure not initialized.");
    }
}

// ---- Method list

void CXmldbSoap::ListMethods(MethodMap& methods) const {
    kestrel::guarded(kXmldbClass, u"ListMethods",
                     [&] { lockedFrame([&](SoapUtils::SoapStruct& s) { CSoapBase::ListMethods(methods, s); }); });
}

void CXmldbSoap::GetDefaultMethods(MethodMap& methods) const {
    methods.clear();
    for (const char16_t* name :
         {u"ListMethods", u"SetUser", u"FindUser", u"GetComponentXML", u"GetComponentTopLevelXML", u"CreateFolder",
          u"DeleteFolder", u"MoveFolder", u"MoveComponent", u"GetFolderStateTree", u"GetComponentOwner",
          u"GetComponentVersion", u"GetComponentVersions", u"RegisterComponent", u"UnRegisterComponent",
          u"GetLastModifiedStamp", u"GetDataObject", u"SaveDataObject", u"DoesDataObjectExist", u"GetComponentNames",
          u"GetFolderNames", u"GetUserNames", u"FindComponentPath", u"GetCalculableProperties",
          u"FindComponentsForCalculableProperty", u"GetComponentInfo", u"GetUserFolder", u"SetUserFolder"}) {
        AddMethodToMap(name, methods);
    }
}

// ---- Folders and components

void CXmldbSoap::CreateFolder(const char16_t* folder) {
    const kestrel::NarrowString f = utf8(folder);
    vlt__EmptyResponse response;
    callService(
        kXmldbClass, u"CreateFolder", u"soap_call_vlt__CreateFolder() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__CreateFolder(context, endpoint, nullptr, session, arg(f), response);
        },
        [] {});
}

void CXmldbSoap::DeleteFolder(const char16_t* folder, bool checkCanDeleteAll) {
    const kestrel::NarrowString f = utf8(folder);
    vlt__EmptyResponse response;
    callService(
        kXmldbClass, u"DeleteFolder", u"soap_call_vlt__DeleteFolder() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__DeleteFolder(context, endpoint, nullptr, session, arg(f), checkCanDeleteAll,
                                               response);
        },
        [] {});
}

void CXmldbSoap::MoveFolder(const char16_t* oldLocation, const char16_t* newLocation) {
    const kestrel::NarrowString from = utf8(oldLocation);
    const kestrel::NarrowString to = utf8(newLocation);
    vlt__EmptyResponse response;
    callService(
        kXmldbClass, u"MoveFolder", u"soap_call_vlt__MoveFolder() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__MoveFolder(context, endpoint, nullptr, session, arg(from), arg(to), response);
        },
        [] {});
}

void CXmldbSoap::MoveComponent(const char16_t* oldLocation, const char16_t* newLocation) {
    const kestrel::NarrowString from = utf8(oldLocation);
    const kestrel::NarrowString to = utf8(newLocation);
    vlt__EmptyResponse response;
    callService(
        kXmldbClass, u"MoveComponent", u"soap_call_vlt__MoveComponent() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__MoveComponent(context, endpoint, nullptr, session, arg(from), arg(to), response);
        },
        [] {});
}

void CXmldbSoap::GetFolderNames(const char16_t* folder, Texts& names) {
    const kestrel::NarrowString f = utf8(folder);
    StringArray reply;
    callService(
        kXmldbClass, u"GetFolderNames", u"soap_call_vlt__GetFolderNames() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetFolderNames(context, endpoint, nullptr, session, arg(f), &reply);
        },
        [&] { copyTexts(reply, names); });
}

bool CXmldbSoap::GetCategoryNames(const char16_t* folder, Texts& names) {
    return kestrel::guarded(kXmldbClass, u"GetCategoryNames", [&] {
        GetFolderNames(folder, names);
        return true;
    });
}

void CXmldbSoap::GetComponentNames(const char16_t* folder, Texts& names) {
    const kestrel::NarrowString f = utf8(folder);
    StringArray reply;
    callService(
        kXmldbClass, u"GetComponentNames", u"soap_call_vlt__GetComponentNames() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetComponentNames(context, endpoint, nullptr, session, arg(f), &reply);
        },
        [&] { copyTexts(reply, names); });
}

void CXmldbSoap::GetProtocolNames(const char16_t* folder, Texts& names) {
    const kestrel::NarrowString f = utf8(folder);
    StringArray reply;
    callService(
        kXmldbClass, u"GetProtocolNames", u"soap_call_vlt__GetProtocolNames() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetProtocolNames(context, endpoint, nullptr, session, arg(f), 0, &reply);
        },
        [&] { copyTexts(reply, names); });
}

void CXmldbSoap::GetFolderStateTree(const char16_t* folder, Bytes& xml) {
    kestrel::guarded(kXmldbClass, u"GetFolderStateTree", [&] {
        checkReady();
        const bool zipped = payloadCompressionWanted() && IsMethodSupported(u"GetFolderStateTreeZipped", GetSoapEndpoint());
        const kestrel::NarrowString f = utf8(folder);
        xsd__base64Binary reply;
        callService(
            kXmldbClass, u"GetFolderStateTree", u"soap_call_vlt__GetFolderStateTree() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return zipped ? soap_call_vlt__GetFolderStateTreeZipped(context, endpoint, nullptr, session, arg(f), &reply)
                              : soap_call_vlt__GetFolderStateTree(context, endpoint, nullptr, session, arg(f), &reply);
            },
            [&] {
                copyBytes(reply, xml);
                if (zipped) {
                    const Bytes packed = xml;
                    decompress(packed, xml);
                }
            });
    });
}

void CXmldbSoap::GetFolderContents(const char16_t* folder, bool bit0, kestrel::WideString& contents) {
    kestrel::guarded(kXmldbClass, u"GetFolderContents", [&] {
        contents = u"";
        checkReady();
        if (!IsMethodSupported(u"GetXMLDBFolderContents", GetSoapEndpoint())) {
            throw kestrel::Exception(u"Method not supported on this server");
        }
        const bool zipped = payloadCompressionWanted();
        const int flags = (zipped ? 2 : 0) | (bit0 ? 1 : 0);
        const kestrel::NarrowString f = utf8(folder);
        char* reply = nullptr;
        callService(
            kXmldbClass, u"GetFolderContents", u"soap_call_vlt__GetXMLDBFolderContents() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetXMLDBFolderContents(context, endpoint, nullptr, session, arg(f), flags, reply);
            },
            [&] { decodeFolderContents(reply, zipped, contents); });
    });
}

void CXmldbSoap::FindComponentPath(const char16_t* componentName, kestrel::WideString& fullPath) {
    const kestrel::NarrowString name = utf8(componentName);
    char* reply = nullptr;
    callService(
        kXmldbClass, u"FindComponentPath", u"soap_call_vlt__FindComponentPath() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__FindComponentPath(context, endpoint, nullptr, session, arg(name), reply);
        },
        [&] { fullPath = wide(reply); });
}

bool CXmldbSoap::FindComponent(const char16_t* componentName, kestrel::WideString& fullPath) {
    return kestrel::guarded(kXmldbClass, u"FindComponent", [&] {
        FindComponentPath(componentName, fullPath);
        return !fullPath.isEmpty();
    });
}

void CXmldbSoap::GetComponentOwner(const char16_t* componentName, kestrel::WideString& owner) {
    const kestrel::NarrowString name = utf8(componentName);
    char* reply = nullptr;
    callService(
        kXmldbClass, u"GetComponentOwner", u"soap_call_vlt__GetComponentOwner() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetComponentOwner(context, endpoint, nullptr, session, arg(name), reply);
        },
        [&] { owner = wide(reply); });
}

void CXmldbSoap::GetComponentStateInfo(const char16_t* componentName, const char16_t* key,
                                       kestrel::WideString& state) {
    const kestrel::NarrowString name = utf8(componentName);
    const kestrel::NarrowString k = utf8(key);
    char* reply = nullptr;
    callService(
        kXmldbClass, u"GetComponentStateInfo", u"soap_call_vlt__GetComponentStateInfo() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetComponentStateInfo(context, endpoint, nullptr, session, arg(name), arg(k), reply);
        },
        [&] { state = wide(reply); });
}

void CXmldbSoap::FindComponentStateInfo(const char16_t* componentName, const char16_t* key,
                                        kestrel::WideString& state) {
    kestrel::guardedCatch(kXmldbClass, u"GetComponentStateInfo", [&] {
        kestrel::WideString found;
        GetComponentStateInfo(componentName, key, found);
        state = found;
    });
}

void CXmldbSoap::RegisterComponent(const char16_t* folder, Bytes componentXml, kestrel::WideString& newGuid,
                                   int& protocolVersion, bool passThrough) {
    kestrel::guarded(kXmldbClass, u"RegisterComponent", [&] {
        checkReady();
        protocolVersion = 1;
        const bool zipped = IsMethodSupported(u"RegisterComponentZipped", GetSoapEndpoint());
        bool zipped2 = false;
        Bytes packed;
        if (zipped && !passThrough) {
            zipped2 = IsMethodSupported(u"RegisterComponentZipped2", GetSoapEndpoint());
            compress(componentXml, packed);
        }
        const Bytes& payload = zipped && !passThrough ? packed : componentXml;
        const kestrel::NarrowString f = utf8(folder);
        char* guid = nullptr;
        NameValuePairArray returns;
        CallOptions options;
        options.compress = false;  // the request itself goes without HTTP compression
        callService(
            kXmldbClass, u"RegisterComponent", u"soap_call_vlt__RegisterComponent() failed",
            [&](soap* context, const char* endpoint, char* session) {
                xsd__base64Binary* data = boundBytes(context, payload);
                if (zipped2) {
                    return soap_call_vlt__RegisterComponentZipped2(context, endpoint, nullptr, session, arg(f), data,
                                                                   &returns);
                }
                return zipped ? soap_call_vlt__RegisterComponentZipped(context, endpoint, nullptr, session, arg(f),
                                                                       data, guid)
                              : soap_call_vlt__RegisterComponent(context, endpoint, nullptr, session, arg(f), data,
                                                                 guid);
            },
            [&] {
                if (zipped2) {
                    readServerReturns(returns, newGuid, protocolVersion);
                } else {
                    newGuid = wide(guid);
                }
            },
            options);
    });
}

void CXmldbSoap::UnRegisterComponent(const char16_t* fullComponentPath) {
    const kestrel::NarrowString path = utf8(fullComponentPath);
    vlt__EmptyResponse response;
    callService(
        kXmldbClass, u"UnRegisterComponent", u"soap_call_vlt__UnRegisterComponent() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__UnRegisterComponent(context, endpoint, nullptr, session, arg(path), response);
        },
        [] {});
}

// ---- Versions

void CXmldbSoap::GetComponentVersions(const char16_t* componentName, kestrel::Array<int>& versions) {
    const kestrel::NarrowString name = utf8(componentName);
    IntArray reply;
    callService(
        kXmldbClass, u"GetComponentVersions", u"soap_call_vlt__GetComponentVersions() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetComponentVersions(context, endpoint, nullptr, session, arg(name), &reply);
        },
        [&] {
            versions.resize(0);
            for (int i = 0; i < reply.__size; ++i) {
                versions.add(reply.__ptr[i]);
            }
        });
}

void CXmldbSoap::GetComponentVersion(const char16_t* componentName, int version, int flags, int& versionOut,
                                     kestrel::WideString& fullName, Bytes& xml) {
    kestrel::guarded(kXmldbClass, u"GetComponentVersion", [&] {
        checkReady();
        const bool wantedCompressed = (flags & Compressed) != 0;
        const bool zipped = IsMethodSupported(u"GetComponentVersionZipped", GetSoapEndpoint()) &&
                            (payloadCompressionWanted() || wantedCompressed);
        const kestrel::NarrowString name = utf8(componentName);
        vlt__GetComponentVersionResponse response;
        callService(
            kXmldbClass, u"GetComponentVersion", u"soap_call_vlt__GetComponentVersion() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return zipped ? soap_call_vlt__GetComponentVersionZipped(context, endpoint, nullptr, session,
                                                                         arg(name), version, response)
                              : soap_call_vlt__GetComponentVersion(context, endpoint, nullptr, session, arg(name),
                                                                   version, response);
            },
            [&] {
                const vlt__ComponentVersion& answer = response._return;
                versionOut = answer.componentVersion;
                fullName = wide(answer.fullName);
                if (answer.componentXML == nullptr) {
                    return;
                }
                receivedComponentXml(*answer.componentXML, zipped, wantedCompressed, xml);
            });
    });
}

bool CXmldbSoap::GetComponentXML(const char16_t* componentName, int flags, int& version, Bytes& xml) {
    return kestrel::guarded(kXmldbClass, u"GetComponentXML", [&] {
        kestrel::WideString fullName;
        int answered = version;
        GetComponentVersion(componentName, version, flags, answered, fullName, xml);
        version = answered;
        return true;
    });
}

void CXmldbSoap::GetComponentTopLevelXML(const char16_t* componentName, int version, Bytes& xml) {
    kestrel::guarded(kXmldbClass, u"GetComponentTopLevelXML", [&] {
        checkReady();
        const bool zipped =
            IsMethodSupported(u"GetComponentTopLevelXMLZipped", GetSoapEndpoint()) && payloadCompressionWanted();
        const kestrel::NarrowString name = utf8(componentName);
        xsd__base64Binary reply;
        callService(
            kXmldbClass, u"GetComponentTopLevelXML", u"soap_call_vlt__GetComponentTopLevelXML() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return zipped ? soap_call_vlt__GetComponentTopLevelXMLZipped(context, endpoint, nullptr, session,
                                                                             arg(name), version, &reply)
                              : soap_call_vlt__GetComponentTopLevelXML(context, endpoint, nullptr, session, arg(name),
                                                                       version, &reply);
            },
            [&] {
                copyBytes(reply, xml);
                if (zipped) {
                    const Bytes packed = xml;
                    decompress(packed, xml);
                }
            });
    });
}
