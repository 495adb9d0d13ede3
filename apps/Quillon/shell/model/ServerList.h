// CQNServerList: the application's ordered list of server connections, entry 0 the primary server.
#pragma once

#include <cstdint>

#include "ServerConnection.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

// One for the process (GetInstance, made on first use), owned by the user-interface thread; the
// further-servers worker appends to it. Every entry holds one reference on its connection;
// removing an entry moves the later ones down. Changes and reads take the list's lock (re-entrant
// on one thread). Adding, connecting, removing and remembering servers build on these operations.
class CQNServerList {
public:
    static CQNServerList& GetInstance();

    CQNServerList() = default;
    CQNServerList(const CQNServerList&) = delete;
    CQNServerList& operator=(const CQNServerList&) = delete;

    std::uint32_t GetCount();
    // The connection at the index (0 the primary); InvalidIndexException (index, count - 1)
    // outside the list, so (0, -1) for the primary of an empty list.
    kestrel::Ptr<CQNServerConnection> GetServerConnection(int index);
    // Whether the connection is the primary one (the very object, not another of the same server).
    bool IsPrimary(const CQNServerConnection* connection);

    void Append(CQNServerConnection* connection);
    void RemoveAt(std::uint32_t index);
    void Clear();

    // The list's lock, for a caller that makes several changes as one.
    kestrel::ForcedCriticalSection& GetLock() { return m_lock; }

private:
    kestrel::ForcedCriticalSection m_lock;
    kestrel::Array<kestrel::Ptr<CQNServerConnection>> m_entries;  // under m_lock
};
