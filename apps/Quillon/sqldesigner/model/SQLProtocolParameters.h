// The input parameters of the server's three SQL builder protocols, and where they are launched.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace sqlprotocol {

// The folder of the protocol database that holds the SQL builder protocols.
extern const char16_t* const kProtocolFolder;
extern const char16_t* const kDataSourcesProtocol;   // "SB Data Sources"
extern const char16_t* const kReadSchemaProtocol;    // "SB Read Schema Tables"
extern const char16_t* const kExecuteSQLProtocol;    // "SB Execute SQL"

// The folder followed by the protocol's name.
kestrel::WideString ProtocolPath(const char16_t* protocolName);

// The caller's data-source text as the protocols take it: "DataSource=<name>" (prefix in any
// letter case) gives "Data Source" with the name, a text starting "DRIVER=" (any case) gives
// "Data Source" with the whole text, anything else "DSN" with the whole text. An empty text is
// refused with "Must provide Data Source".
void SetDataSourceParameter(kestrel::iPropertyCollection& parameters, const char16_t* dataSource);

// The connection settings a schema read or a query run passes on; each is sent only when not empty.
// The password travels to the server and nowhere else.
struct ConnectionSettings {
    kestrel::WideString dataSource;
    kestrel::WideString authenticationMethod;
    kestrel::WideString userName;
    kestrel::WideString password;
};

// The parameters of "SB Data Sources": "Operation" as text when given, "RedoList" always ("True" or
// "False"), "DataRecord" (a data-source record as property-list XML) when given.
kestrel::Ptr<kestrel::iPropertyCollection> DataSourcesParameters(const char16_t* operation, bool redoList,
                                                                 const char16_t* dataRecord);

struct SchemaRequest {
    kestrel::WideString operation;  // sent as a one-element text array
    kestrel::WideString owner;
    kestrel::WideString entity;
    kestrel::WideString entityType;
};
kestrel::Ptr<kestrel::iPropertyCollection> ReadSchemaTablesParameters(const ConnectionSettings& connection,
                                                                      const SchemaRequest& request);

// "SQL Statement" is sent even when empty (a log-in test sends none), "Maximum" always, as an integer.
kestrel::Ptr<kestrel::iPropertyCollection> ExecuteSQLParameters(const ConnectionSettings& connection,
                                                                const char16_t* initialSQL,
                                                                const char16_t* statement, std::uint32_t maximumRows);

}  // namespace sqlprotocol
