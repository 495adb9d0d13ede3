// CGuidMapperClient: the server's table of retired identifiers and the mapping of one key.
#include "connection/model/GuidMapperClient.h"

#include "connection/model/ConnectionDataSource.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kMapperClass = u"CGuidMapperClient";
}

CGuidMapperClient::CGuidMapperClient() = default;
CGuidMapperClient::~CGuidMapperClient() = default;

void CGuidMapperClient::SetConnection(CQNServerConnection* connection) {
    m_connection = connection;
    m_source = connection != nullptr ? ConnectionDataSource(connection) : ServerDataSource();
}

bool CGuidMapperClient::Map(const char16_t* key, kestrel::WideString& replacement, kestrel::WideString& text) {
    return kestrel::guarded(kMapperClass, u"Map", [&] {
        replacement = u"";
        if (m_table.get() == nullptr) {
            FillMap();
            if (m_table.get() == nullptr) {
                return false;
            }
        }
        const kestrel::iProperty* entry = m_table->find(key);
        if (entry == nullptr) {
            return false;
        }
        entry->getRawValue().assignTo(m_entry);
        kestrel::Array<kestrel::WideString> elements;
        m_entry.getArray(elements);
        replacement = elements.get(0);
        text = elements.getSize() < 4 ? kestrel::WideString(u"Unknown") : elements.get(3);
        return true;
    });
}

void CGuidMapperClient::FillMap() {
    kestrel::guarded(kMapperClass, u"FillMap", [&] {
        if (m_connection.get() == nullptr || !m_source) {
            throw kestrel::Exception(u"Server connection has not been set");
        }
        kestrel::Array<unsigned char> xml;
        {
            // The client goes back when the read ends, also on failure.
            const std::unique_ptr<iServerDataReader> reader = m_source();
            reader->GetDataObject(VLT_DeprecatedGuids, xml);
        }
        // A server without the table answers no bytes: that is no table, and nothing to read.
        if (xml.getSize() == 0) {
            return;
        }
        kestrel::Ptr<kestrel::CountedObject> object;
        try {
            serverdata::ReadObject(xml, object);
        } catch (kestrel::Exception& e) {
            e.clear();  // an unreadable table is no table: Map answers false and asks again
            object = kestrel::Ptr<kestrel::CountedObject>();
        }
        if (object.get() != nullptr) {
            m_table = static_cast<kestrel::iPropertyCollection*>(object->findAs(kestrel::iPropertyCollection::Tag()));
        }
    });
}
