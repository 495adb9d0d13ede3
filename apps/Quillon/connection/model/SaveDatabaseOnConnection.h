// CSaveDatabaseOnConnection: the protocol database of a save, through a client borrowed from the
// primary server connection for each call.
#pragma once

#include "connection/model/ProtocolSaveServices.h"

class CQNServerConnection;

// Each call borrows a database client and gives it back at its end, also when it fails; failures
// pass on to the save, which reports them.
class CSaveDatabaseOnConnection : public iSaveDatabase {
public:
    explicit CSaveDatabaseOnConnection(CQNServerConnection* connection);

    void RegisterComponent(const char16_t* folder, const kestrel::Array<unsigned char>& xml, kestrel::WideString& guid,
                           int& version) override;
    void RegisterPackageComponent(const char16_t* path, const char16_t* package,
                                  const kestrel::Array<unsigned char>& xml, kestrel::WideString& guid,
                                  int& version) override;
    void SetComponentVersionsInfo(const char16_t* guid, int version, const char16_t* comments) override;

private:
    CQNServerConnection* m_connection;  // not owned: the save helper holds it
};
