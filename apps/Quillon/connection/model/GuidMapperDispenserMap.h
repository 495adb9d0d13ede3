// GuidMapperDispenserMap: the process-wide pools of GUID mapper clients, one pool per server
// connection, lent and given back under one lock from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "connection/model/GuidMapperClient.h"
#include "connection/model/PooledObjectDispenser.h"
#include "kestrelCore/CriticalSection.h"

class CQNServerConnection;

// A lease is owned by its caller until ReleaseObject; a client given back keeps its table and its
// connection, so that the next lease on the same connection reads nothing again. Two leases at once
// on one connection are two clients, each with its own table.
class GuidMapperDispenserMap {
public:
    // The one map of the process, made on first use and destroyed at exit.
    static GuidMapperDispenserMap& GetInstance();

    GuidMapperDispenserMap() = default;
    GuidMapperDispenserMap(const GuidMapperDispenserMap&) = delete;
    GuidMapperDispenserMap& operator=(const GuidMapperDispenserMap&) = delete;
    ~GuidMapperDispenserMap();

    // A client of the connection's pool (made with the pool when the connection has none), set to
    // read through this connection.
    CGuidMapperClient* GetDispenser(CQNServerConnection* connection);
    // Gives the client back to its connection's pool; "Server connection not found" when the
    // connection has no pool.
    void ReleaseObject(CGuidMapperClient* client);
    // Destroys every pooled client and every pool (the application's exit).
    void Empty();
    void ReleaseAll();

    // The idle clients of the connection's pool, 0 without a pool: for checks of the pools.
    std::uint32_t GetIdleCount(const CQNServerConnection* connection);

private:
    using Pool = zqPooledObjectDispenser<CGuidMapperClient>;

    kestrel::ForcedCriticalSection m_lock;
    // The connection's address is both the hash and the key.
    std::unordered_map<const CQNServerConnection*, std::unique_ptr<Pool>> m_pools;  // under m_lock
};
