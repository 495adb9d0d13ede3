// CGuidMapperClient: whether a component GUID or class name is one that the server retired, and
// what replaces it, from the server's table of retired identifiers ("DeprecatedGuids").
#pragma once

#include "core/model/ServerDataSource.h"
#include "kestrel/BaseString.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"

class CQNServerConnection;
namespace kestrel {
struct iPropertyCollection;
}

// The table is read on the first Map and kept for the life of the client; while it stays empty
// (no data object, malformed XML, a document that is no property list) every Map asks the server
// again. Each property of the table is one retired identifier: element 0 of its value replaces it,
// element 3 describes it. A client is used by one caller at a time; its pool (GuidMapperDispenserMap)
// holds it counted.
class CGuidMapperClient : public kestrel::CountedObject {
public:
    CGuidMapperClient();
    CGuidMapperClient(const CGuidMapperClient&) = delete;
    CGuidMapperClient& operator=(const CGuidMapperClient&) = delete;

    // The connection the table is read from, through loans of its database client; a reference is
    // taken on it and the one held before is let go.
    void SetConnection(CQNServerConnection* connection);
    CQNServerConnection* GetConnection() const { return m_connection.get(); }

    // Replacement emptied; true when the key is retired, with its replacement and its text
    // ("Unknown" when the entry has fewer than four elements; the text is written only then). An
    // entry without elements fails with kestrel::InvalidIndexException.
    bool Map(const char16_t* key, kestrel::WideString& replacement, kestrel::WideString& text);
    bool MapGuid(const char16_t* guid, kestrel::WideString& replacement, kestrel::WideString& text) {
        return Map(guid, replacement, text);
    }
    bool MapClassName(const char16_t* className, kestrel::WideString& replacement, kestrel::WideString& text) {
        return Map(className, replacement, text);
    }
    // Reads the table; without a server "Server connection has not been set". Failures of the
    // service pass on; a document that does not read leaves the table empty.
    void FillMap();

protected:
    ~CGuidMapperClient() override;
    // The last release: made with new, so deleted so.
    void deleteInstance() override { delete this; }

private:
    kestrel::Ptr<kestrel::iPropertyCollection> m_table;
    kestrel::StringArrayValue m_entry;
    kestrel::Ptr<CQNServerConnection> m_connection;
    ServerDataSource m_source;
};
