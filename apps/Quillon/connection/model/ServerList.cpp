// CQNServerList: the application's ordered list of server connections.
#include "connection/model/ServerList.h"

#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

constexpr const char16_t* kClass = u"CQNServerList";

using ListLock = kestrel::Guard<kestrel::ForcedCriticalSection>;

}  // namespace

CQNServerList& CQNServerList::GetInstance() {
    // The static local is built on the first call; when several threads arrive at once, C++ lets
    // one build it while the others wait.
    static CQNServerList list;
    return list;
}

std::uint32_t CQNServerList::GetCount() {
    const ListLock lock(m_lock);
    return m_entries.getSize();
}

kestrel::Ptr<CQNServerConnection> CQNServerList::GetServerConnection(int index) {
    return kestrel::guarded(kClass, u"GetServerConnection", [&] {
        const ListLock lock(m_lock);
        // The count is made signed so that the bound reported for an empty list is -1 and not a
        // huge unsigned number.
        const int count = static_cast<int>(m_entries.getSize());
        if (index < 0 || index >= count) {
            throw kestrel::InvalidIndexException(index, count - 1);
        }
        return m_entries[static_cast<std::uint32_t>(index)];
    });
}

bool CQNServerList::IsPrimary(const CQNServerConnection* connection) {
    const ListLock lock(m_lock);
    // An empty list has no primary, so the size is tested before entry 0 is read.
    return connection != nullptr && m_entries.getSize() > 0 && m_entries[0].get() == connection;
}

void CQNServerList::Append(CQNServerConnection* connection) {
    kestrel::guarded(kClass, u"Append", [&] {
        const ListLock lock(m_lock);
        // The first connection appended to an empty list becomes entry 0 and so the primary.
        m_entries.add(kestrel::Ptr<CQNServerConnection>(connection));
    });
}

void CQNServerList::RemoveAt(std::uint32_t index) {
    kestrel::guarded(kClass, u"RemoveAt", [&] {
        const ListLock lock(m_lock);
        if (index >= m_entries.getSize()) {
            throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_entries.getSize()) - 1);
        }
        m_entries.remove(index);
    });
}

void CQNServerList::ReplaceAt(std::uint32_t index, CQNServerConnection* connection) {
    // Declared outside the guarded call so that it is destroyed after the lock is released: ending
    // the old connection under the lock could hold up other threads that use the list.
    kestrel::Ptr<CQNServerConnection> gone;
    kestrel::guarded(kClass, u"ReplaceAt", [&] {
        const ListLock lock(m_lock);
        if (index >= m_entries.getSize()) {
            throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_entries.getSize()) - 1);
        }
        gone = m_entries[index];
        m_entries[index] = kestrel::Ptr<CQNServerConnection>(connection);
    });
}

void CQNServerList::SetShell(iServerListFrame* frame, CComponentIconMgr* icons, iShellUI* ui) {
    m_frame = frame;
    m_icons = icons;
    m_ui = ui;
}

void CQNServerList::Clear() {
    kestrel::Array<kestrel::Ptr<CQNServerConnection>> gone;
    {
        const ListLock lock(m_lock);
        gone = std::move(m_entries);
        // A moved-from array is not known to be empty, so it is emptied explicitly; the list then
        // reads as having no entries.
        m_entries.resize(0);
    }
    // The references go outside the lock: a last one ends its connection, which may take time.
}
