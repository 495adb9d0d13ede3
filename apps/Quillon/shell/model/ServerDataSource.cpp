// CXmldbDataReader: data objects read through a protocol-database client.
#include "ServerDataSource.h"

#include "Farwire2/XmldbSoap.h"
#include "kestrel/iProperty.h"

void CXmldbDataReader::LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) {
    m_client.LoadData(name, collection);
}

void CXmldbDataReader::GetDataObject(const char16_t* name, kestrel::Array<unsigned char>& xml) {
    m_client.GetDataObject(name, xml);
}
