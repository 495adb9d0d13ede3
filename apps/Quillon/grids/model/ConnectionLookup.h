// FindConnectionInfo: a named database connection among the connection components of the
// protocols around a node.
#pragma once

#include "grids/model/ScriptEditorRules.h"

class iGridNode;

namespace connectionlookup {

// The class of the component that opens a named connection.
extern const char16_t kConnectionClass[];  // "Veltrane.OpenODBCConnection.1"

// Looks through the components at the top of the node's document, then of each enclosing
// protocol's document outwards, for a connection component whose connection name ("ODBC
// Connection Name" with odbcNames, else "Connection Name") is exactly the name, and fills info from
// it: a missing user, password or data source is "-Unresolved-", a missing authentication method
// empty, a missing initial SQL left as it was. False when none matches; a failure is logged and
// answers false.
bool FindConnectionInfo(iGridNode* node, const char16_t* name, bool odbcNames, scripteditors::ConnectionInfo& info);

}  // namespace connectionlookup
