// CWyvNetUtils: named properties read from a data object of the server's protocol database.
#include "connection/model/WyvNetUtils.h"

#include "Farwire2/XmldbSoap.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"

bool CWyvNetUtils::GetPropertiesFromDataObject(CXmldbSoap* database, const char16_t* dataObjectPath,
                                               const kestrel::Array<kestrel::WideString>& names,
                                               kestrel::Array<kestrel::WideString>& values) {
    return kestrel::guarded(u"CWyvNetUtils", u"GetPropertiesFromDataObject", [&] {
        // The values are emptied before the database is looked at, so after any false result the
        // caller finds blanks and not the texts of an earlier call. The array is indexed but not
        // resized here, so it must already be as long as names; values beyond that length are left
        // alone.
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            values[i] = u"";
        }
        if (database == nullptr) {
            return false;
        }
        kestrel::Array<unsigned char> bytes;
        database->GetDataObject(dataObjectPath, bytes);
        if (bytes.getSize() == 0) {
            return false;
        }
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
        // The reader is a plain pointer to an interface of the object held by made, so made has to
        // stay in scope until the read is done.
        auto* reader = static_cast<kestrel::iXMLReaderFunctions*>(made->getAs(kestrel::iXMLReaderFunctions::Tag()));
        if (reader == nullptr) {
            throw kestrel::Exception("Class %hs does not answer the interface it is made for", VLT_XMLReaderFunctionsTag);
        }
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        reader->ReadXMLFromBuffer(bytes, collection, false, true);
        if (collection.get() == nullptr) {
            return false;
        }
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            // Names and values are paired by index. A name that is not found keeps the blank set
            // at the start, and true is returned even when none of the names is found.
            if (const kestrel::iProperty* property = collection->find(names[i].c_str())) {
                property->getValue().getString(values[i]);
            }
        }
        return true;
    });
}
