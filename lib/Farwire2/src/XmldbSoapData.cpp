// CXmldbSoap: version information, the last-modified stamp, data objects, the per-user folder and
// the hardware address.
#include "Farwire2/XmldbSoap.h"
#include "XmldbSoapSupport.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

using Farwire2::xmldb::MadeByTag;
using Farwire2::xmldb::arg;
using Farwire2::xmldb::boundBytes;
using Farwire2::xmldb::copyBytes;
using Farwire2::xmldb::kXmldbClass;
using Farwire2::xmldb::utf8;
using Farwire2::xmldb::wide;

void CXmldbSoap::GetComponentVersionsInfo(const char16_t* componentName, int version,
                                          kestrel::Ptr<kestrel::iPropertyCollection>& info) {
    kestrel::guarded(kXmldbClass, u"GetComponentVersionsInfo", [&] {
        const int flags = payloadCompressionWanted() ? 1 : 0;
        const kestrel::NarrowString name = utf8(componentName);
        xsd__base64Binary reply;
        Bytes bytes;
        callService(
            kXmldbClass, u"GetComponentVersionsInfo", u"soap_call_vlt__GetComponentVersionsInfo() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetComponentVersionsInfo(context, endpoint, nullptr, session, arg(name), version,
                                                               flags, &reply);
            },
            [&] { copyBytes(reply, bytes); });
        MadeByTag<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        reader->ReadXMLFromBuffer(bytes, collection, flags != 0, true);
        info = collection;
    });
}

void CXmldbSoap::SetComponentVersionsInfo(const char16_t* componentName, int version,
                                          kestrel::iPropertyCollection* info) {
    kestrel::guarded(kXmldbClass, u"SetComponentVersionsInfo", [&] {
        checkReady();
        const bool zipped = payloadCompressionWanted();
        Bytes bytes;
        MadeByTag<kestrel::iXMLWriterFunctions> writer(VLT_XMLWriterFunctionsTag);
        writer->WriteToBuffer(bytes, info, zipped, nullptr);
        const kestrel::NarrowString name = utf8(componentName);
        vlt__EmptyResponse response;
        callService(
            kXmldbClass, u"SetComponentVersionsInfo", u"soap_call_vlt__SetComponentVersionsInfo() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__SetComponentVersionsInfo(context, endpoint, nullptr, session, arg(name), version,
                                                               zipped ? 1 : 0, boundBytes(context, bytes), response);
            },
            [] {});
    });
}

void CXmldbSoap::GetLastModifiedStamp(const char16_t* category, int& stamp) {
    const kestrel::NarrowString c = utf8(category);
    stamp = 0;
    int reply = 0;
    callService(
        kXmldbClass, u"GetLastModifiedStamp", u"soap_call_vlt__GetLastModifiedStamp() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetLastModifiedStamp(context, endpoint, nullptr, session, arg(c), reply);
        },
        [&] { stamp = reply; });
}

void CXmldbSoap::GetDataObject(const char16_t* name, Bytes& xml) {
    const kestrel::NarrowString n = utf8(name);
    xsd__base64Binary reply;
    callService(
        kXmldbClass, u"GetDataObject", u"soap_call_vlt__GetDataObject() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetDataObject(context, endpoint, nullptr, session, arg(n), &reply);
        },
        [&] { copyBytes(reply, xml); });
}

void CXmldbSoap::SaveDataObject(const char16_t* name, const Bytes& xml) {
    const kestrel::NarrowString n = utf8(name);
    vlt__EmptyResponse response;
    callService(
        kXmldbClass, u"SaveDataObject", u"soap_call_vlt__SaveDataObject() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__SaveDataObject(context, endpoint, nullptr, session, arg(n), boundBytes(context, xml),
                                                 response);
        },
        [] {});
}

bool CXmldbSoap::DoesDataObjectExist(const char16_t* name) {
    const kestrel::NarrowString n = utf8(name);
    int reply = 0;
    bool exists = false;
    callService(
        kXmldbClass, u"DoesDataObjectExist", u"soap_call_vlt__DoesDataObjectExist() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__DoesDataObjectExist(context, endpoint, nullptr, session, arg(n), reply);
        },
        [&] { exists = reply != 0; });
    return exists;
}

void CXmldbSoap::LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) {
    kestrel::guarded(kXmldbClass, u"LoadData", [&] {
        checkReady();
        // The wrapper lock admits its holder, so the nested call runs inside this frame.
        lockedFrame([&](SoapUtils::SoapStruct&) {
            Bytes xml;
            GetDataObject(name, xml);
            if (xml.getSize() == 0) {
                return;
            }
            MadeByTag<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
            kestrel::Ptr<kestrel::CountedObject> object;
            reader->ReadXMLFromBuffer(xml, object, false, true, nullptr);
            if (object.get() == nullptr) {
                kestrel::throwNullDereference();
            }
            collection = static_cast<kestrel::iPropertyCollection*>(object->findAs(kestrel::iPropertyCollection::Tag()));
        });
    });
}

void CXmldbSoap::GetUserFolder(int flags, Bytes& data) {
    xsd__base64Binary reply;
    callService(
        kXmldbClass, u"GetUserFolder", u"soap_call_vlt__GetUserFolder() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetUserFolder(context, endpoint, nullptr, session, flags, &reply);
        },
        [&] { copyBytes(reply, data); });
}

void CXmldbSoap::SetUserFolder(int flags, const Bytes& data) {
    vlt__EmptyResponse response;
    callService(
        kXmldbClass, u"SetUserFolder", u"soap_call_vlt__SetUserFolder() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__SetUserFolder(context, endpoint, nullptr, session, flags, boundBytes(context, data),
                                                response);
        },
        [] {});
}

void CXmldbSoap::GetHWAddress(kestrel::WideString& address) {
    kestrel::guarded(kXmldbClass, u"GetHWAddress", [&] {
        char* reply = nullptr;
        address = u"";
        CallOptions options;
        options.throwOnFailure = false;
        callService(
            kXmldbClass, u"GetHWAddress", nullptr,
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetHWAddress(context, endpoint, nullptr, session, reply);
            },
            [&] { address = wide(reply); }, options);
    });
}
