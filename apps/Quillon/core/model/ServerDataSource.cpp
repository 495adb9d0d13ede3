// CXmldbDataReader: data objects read through a protocol-database client; the XML of data objects.
#include "core/model/ServerDataSource.h"

#include "Farwire2/XmldbSoap.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iXML.h"

void CXmldbDataReader::LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) {
    m_client.LoadData(name, collection);
}

void CXmldbDataReader::GetDataObject(const char16_t* name, kestrel::Array<unsigned char>& xml) {
    m_client.GetDataObject(name, xml);
}

namespace serverdata {

namespace {

// The reader lives in the XML library, which the model reaches by class tag.
struct XmlReader {
    XmlReader() : object(kestrel::newInstance(VLT_XMLReaderFunctionsTag)) {
        reader = static_cast<kestrel::iXMLReaderFunctions*>(object->getAs(kestrel::iXMLReaderFunctions::Tag()));
    }
    kestrel::ObjPtr<kestrel::Object> object;
    kestrel::iXMLReaderFunctions* reader = nullptr;
};

}  // namespace

void ReadPropertyList(const kestrel::Array<unsigned char>& xml, kestrel::Ptr<kestrel::iPropertyCollection>& collection) {
    XmlReader().reader->ReadXMLFromBuffer(xml, collection, false, true);
}

void ReadObject(const kestrel::Array<unsigned char>& xml, kestrel::Ptr<kestrel::CountedObject>& object) {
    XmlReader().reader->ReadXMLFromBuffer(xml, object, false, true, nullptr);
}

}  // namespace serverdata
