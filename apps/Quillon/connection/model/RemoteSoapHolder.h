// RemoteSoapHolder: the scoped loan of one service client of a server connection, and its typed
// holders for the locator, database, runner and file clients.
#pragma once

#include <cstdint>

#include "connection/model/ServerConnection.h"
#include "kestrel/Ptr.h"

class CFileSoap;
class CLocatorSoap;
class CXmldbSoap;
namespace kestrel {
struct iRunnerSoap;
}

// Built on the stack around a sequence of service calls: it takes a client of its kind from the
// connection when it is made and gives it back when it ends, also when an exception passes. The
// client stays the connection's (or its pool's); the holder never frees it and belongs to one
// thread. A loan that cannot be had leaves nothing to give back.
class RemoteSoapHolder {
public:
    enum Kind : std::int32_t {
        KindLocator = 0,   // CLocatorSoap, lent to one thread at a time
        KindDatabase = 1,  // CXmldbSoap, its component-information cache on while lent
        KindRunner = 2,    // CRunnerSoap, held as its service interface
        KindFile = 3,      // CFileSoap
    };

    // Takes a reference on the connection and, unless told not to, the loan (Acquire).
    RemoteSoapHolder(CQNServerConnection* connection, std::int32_t kind, bool acquireNow = true);
    // Gives the loan back; a failure there is logged as suppressed, never thrown.
    virtual ~RemoteSoapHolder();
    RemoteSoapHolder(const RemoteSoapHolder&) = delete;
    RemoteSoapHolder& operator=(const RemoteSoapHolder&) = delete;

    // Borrows the client of the holder's kind. "Unknown Soap class type" for any other kind,
    // "Cannot dereference a NULL pointer" without a connection. A holder that already lends
    // changes nothing.
    void Acquire();
    // Gives the client back; the holder then lends nothing. "Unknown Remote Soap type" for any
    // other kind, "Cannot dereference a NULL pointer" without a connection; a holder that lends
    // nothing gives nothing back, so that a second give-back never counts twice.
    void Release();

    std::int32_t GetKind() const { return m_kind; }
    bool IsLending() const { return m_lending; }
    CQNServerConnection* GetConnection() const { return m_connection.get(); }

protected:
    // The lent client as the kind keeps it (the runner as its service interface); null when the
    // connection had none.
    void* lentClient() const { return m_client; }

private:
    kestrel::Ptr<CQNServerConnection> m_connection;
    std::int32_t m_kind;
    void* m_client = nullptr;
    bool m_lending = false;
};

// The locator client of the connection. The client may be null before the connection's Initialize:
// get() then throws "Cannot dereference a NULL pointer".
class RemoteLocatorHolder : public RemoteSoapHolder {
public:
    explicit RemoteLocatorHolder(CQNServerConnection* connection) : RemoteSoapHolder(connection, KindLocator) {}
    CLocatorSoap* client() const { return static_cast<CLocatorSoap*>(lentClient()); }
    CLocatorSoap& get() const;
    CLocatorSoap* operator->() const { return &get(); }
};

// A database client of the connection's pool.
class RemoteXmldbHolder : public RemoteSoapHolder {
public:
    explicit RemoteXmldbHolder(CQNServerConnection* connection) : RemoteSoapHolder(connection, KindDatabase) {}
    CXmldbSoap& get() const;
    CXmldbSoap* operator->() const { return &get(); }
};

// A runner client of the connection's pool, through its service interface.
class RemoteRunnerHolder : public RemoteSoapHolder {
public:
    explicit RemoteRunnerHolder(CQNServerConnection* connection) : RemoteSoapHolder(connection, KindRunner) {}
    kestrel::iRunnerSoap& get() const;
    kestrel::iRunnerSoap* operator->() const { return &get(); }
    // The runner client behind the interface, for the operations outside it.
    CRunnerSoap& runner() const;
};

// A file client of the connection's pool.
class RemoteFileHolder : public RemoteSoapHolder {
public:
    explicit RemoteFileHolder(CQNServerConnection* connection) : RemoteSoapHolder(connection, KindFile) {}
    CFileSoap& get() const;
    CFileSoap* operator->() const { return &get(); }
};
