// The top level of a stored component or protocol (GetComponentTopLevelXML and its zipped form):
// what a client reads when it asks for a component's definition without its members.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string>

#include "OperationRecords.h"
#include "Payload.h"
#include "SoapExchange.h"
#include "SoapText.h"
#include "StoredComponents.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iXML.h"

namespace {

// The document up to its members, closed, through the suite's XML reader when the program binds
// it (XmlReaderBinding.cpp); a component has no members, so without the reader it is sent whole.
std::string topLevelOf(const std::string& xml) {
    try {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
        auto* reader = static_cast<kestrel::iXMLReaderFunctions*>(made->getAs(kestrel::iXMLReaderFunctions::Tag()));
        kestrel::Array<unsigned char> bytes;
        bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
        kestrel::Array<unsigned char> top;
        reader->ReadTopLevelXMLFromBuffer(bytes, top, false);
        return top.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&top[0]), top.getSize());
    } catch (...) {
        return xml;
    }
}

// The version asked (-1 or 0: the latest); a fault for an unknown component or version.
int topLevel(soap* soap, char* componentName, int componentVersion, bool zip, xsd__base64Binary* out) {
    std::string xml;
    {
        std::lock_guard<std::mutex> guard(*standin::exchangeOf(soap).stateLock);
        const standin::Component* component =
            standin::storedComponent(standin::exchangeOf(soap).scenario->database, standin::textOf(componentName));
        if (component == nullptr || component->versions.empty()) {
            return standin::senderFault(soap, "Component not found", componentName);
        }
        const auto version = componentVersion <= 0 ? std::prev(component->versions.end())
                                                   : component->versions.find(componentVersion);
        if (version == component->versions.end()) {
            return standin::senderFault(soap, "Version not found", componentName);
        }
        xml = version->second;
    }
    const std::string content = zip ? standin::zipped(topLevelOf(xml)) : topLevelOf(xml);
    out->__size = static_cast<int>(content.size());
    out->__ptr = static_cast<unsigned char*>(soap_malloc(soap, content.size() + 1));
    std::copy(content.begin(), content.end(), out->__ptr);
    return SOAP_OK;
}

}  // namespace

int vlt__GetComponentTopLevelXML(soap* soap, char* sessionID, char* componentName, int componentVersion,
                                 xsd__base64Binary* componentXML) {
    if (standinRecord_GetComponentTopLevelXML(soap, sessionID, componentName, componentVersion) != SOAP_OK ||
        standin::answerCanned(soap, "GetComponentTopLevelXML")) {
        return soap->error;
    }
    return topLevel(soap, componentName, componentVersion, false, componentXML);
}

int vlt__GetComponentTopLevelXMLZipped(soap* soap, char* sessionID, char* componentName, int componentVersion,
                                       xsd__base64Binary* componentXML) {
    if (standinRecord_GetComponentTopLevelXMLZipped(soap, sessionID, componentName, componentVersion) != SOAP_OK ||
        standin::answerCanned(soap, "GetComponentTopLevelXMLZipped")) {
        return soap->error;
    }
    return topLevel(soap, componentName, componentVersion, true, componentXML);
}
