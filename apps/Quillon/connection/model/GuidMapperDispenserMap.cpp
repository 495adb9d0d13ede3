// GuidMapperDispenserMap: GUID mapper clients lent per server connection.
#include "connection/model/GuidMapperDispenserMap.h"

#include "connection/model/ServerConnection.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
// Keeps idle CGuidMapperClient objects in one pool per connection and lends them out. A caller
// pairs GetDispenser with ReleaseObject, and the client's own connection is the key that leads it
// back to its pool, so a borrower must not set another connection on it. The methods that touch
// the pools hold m_lock for their whole run.
constexpr const char16_t* kDispenserClass = u"GuidMapperDispenserMap";
}  // namespace

GuidMapperDispenserMap& GuidMapperDispenserMap::GetInstance() {
    static GuidMapperDispenserMap map;
    return map;
}

GuidMapperDispenserMap::~GuidMapperDispenserMap() {
    kestrel::guardedDestructor(kDispenserClass, [this] { ReleaseAll(); });
}

CGuidMapperClient* GuidMapperDispenserMap::GetDispenser(CQNServerConnection* connection) {
    return kestrel::guarded(kDispenserClass, u"GetDispenser", [&] {
        kestrel::Guard<kestrel::ForcedCriticalSection> guard(m_lock);
        std::unique_ptr<Pool>& pool = m_pools[connection];
        if (!pool) {
            pool = std::make_unique<Pool>();
        }
        CGuidMapperClient* client = pool->Get();
        // A client that was lent before is still set to this connection, so it skips SetConnection
        // and keeps the table it has already read.
        if (client->GetConnection() != connection) {
            client->SetConnection(connection);
        }
        return client;
    });
}

void GuidMapperDispenserMap::ReleaseObject(CGuidMapperClient* client) {
    kestrel::guarded(kDispenserClass, u"ReleaseObject", [&] {
        if (client == nullptr) {
            return;
        }
        kestrel::Guard<kestrel::ForcedCriticalSection> guard(m_lock);
        const auto found = m_pools.find(client->GetConnection());
        if (found == m_pools.end()) {
            throw kestrel::Exception(u"Server connection not found");
        }
        found->second->Put(client);
    });
}

void GuidMapperDispenserMap::Empty() {
    kestrel::guarded(kDispenserClass, u"Empty", [&] { ReleaseAll(); });
}

void GuidMapperDispenserMap::ReleaseAll() {
    kestrel::guarded(kDispenserClass, u"ReleaseAll", [&] {
        kestrel::Guard<kestrel::ForcedCriticalSection> guard(m_lock);
        // Each client lets its table and its connection go with it.
        for (auto& [connection, pool] : m_pools) {
            pool->DeleteAll();
        }
        // From here on ReleaseObject throws for a client of these connections until GetDispenser
        // makes the connection a new pool.
        m_pools.clear();
    });
}

std::uint32_t GuidMapperDispenserMap::GetIdleCount(const CQNServerConnection* connection) {
    kestrel::Guard<kestrel::ForcedCriticalSection> guard(m_lock);
    // A lookup with find, since operator[] would add an empty entry for an unknown connection.
    const auto found = m_pools.find(connection);
    return found != m_pools.end() ? found->second->GetIdleCount() : 0;
}
