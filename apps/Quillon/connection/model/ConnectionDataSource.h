// The reads of data objects through a server connection's lent database client: the source of one
// connection, and that of the primary server of the application's server list.
#pragma once

#include "core/model/ServerDataSource.h"

class CQNServerConnection;
class iShellUI;

// Each reader opened holds one loan of the connection's database client until it ends; the source
// holds a reference on the connection.
ServerDataSource ConnectionDataSource(CQNServerConnection* connection);
// Each reader opened reads through the primary server of that moment (entry 0 of the server list);
// an empty list fails with kestrel::InvalidIndexException (0, -1).
ServerDataSource PrimaryServerDataSource();
// Installs the primary server of the server list for the process-wide services (CPrimaryServerData).
void InstallPrimaryServerData(iShellUI* ui);
