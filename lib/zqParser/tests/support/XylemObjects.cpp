// Components and protocols of the Xylem library, read from small documents by its reader.
#include "zqParserTestSupport/XylemObjects.h"

#include <gtest/gtest.h>

#include <mutex>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iXML.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/RegisteredLibrary.h"
#include "zqParser/ParameterCollection.h"

namespace zqParserTest {

namespace {

kestrel::ObjPtr<kestrel::Object> newReader() {
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const kestrel::test::RegisteredLibrary xylem("libXylem.so");
        kestrel::ObjPtr<kestrel::Object> first(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
    });
    return kestrel::ObjPtr<kestrel::Object>(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
}

std::string componentElement(const std::string& name, const std::string& className) {
    return "<vlt:data object=\"" + className + "\"><vlt:component name=\"" + name + "\" version=\"2\"/></vlt:data>";
}

}  // namespace

kestrel::Ptr<kestrel::iComponentInfo> readComponent(const std::string& xml) {
    kestrel::ObjPtr<kestrel::Object> made = newReader();
    auto* reader = static_cast<kestrel::iXMLReaderFunctions*>(made->getAs(kestrel::iXMLReaderFunctions::Tag()));
    // The documents name no component of a database: nothing to resolve.
    reader->SetReferenceResolutionHandling(0, nullptr);
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    kestrel::Ptr<kestrel::CountedObject> object;
    try {
        reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
    } catch (kestrel::Exception& e) {
        ADD_FAILURE() << "reading " << xml << ": " << e.getCharErrorMessageBlock("\n");
        throw;
    }
    return kestrel::Ptr<kestrel::iComponentInfo>(
        static_cast<kestrel::iComponentInfo*>(object->getAs(kestrel::iComponentInfo::Tag())));
}

kestrel::Ptr<kestrel::iComponentInfo> makeComponent(const std::string& name, const std::string& className) {
    return readComponent(componentElement(name, className));
}

kestrel::Ptr<kestrel::iComponentInfo> makeProtocol(const std::string& name, const std::vector<std::string>& members) {
    std::string xml = "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"" + name +
                      "\" version=\"2\"/><vlt:protocol>";
    for (const std::string& member : members) {
        xml += componentElement(member, "Veltrane.test.Widget");
    }
    return readComponent(xml + "</vlt:protocol></vlt:data>");
}

CParameterCollection& parametersOf(kestrel::iComponentInfo& component) {
    return *static_cast<CParameterCollection*>(component.getParameterValues()->getAs(CParameterCollection::Tag()));
}

}  // namespace zqParserTest
