// The explorer's change events: which pane they concern, and their hand-out to the panes.
#include "document/model/ExplorerEvent.h"

#include <algorithm>

#include "kestrelCore/CatchProtocol.h"

namespace {
// Keeps the list of explorer panes, hands them each change event in turn, and holds the rule by
// which a pane tells whether an event concerns it. The list is read and changed only under m_lock,
// which stays held during the whole hand-out.
constexpr const char16_t* kHandlerClass = u"CExplorerEventHandler";
}  // namespace

bool ExplorerEventConcerns(const ExplorerEvent& event, const ExplorerEventReceiver& receiver) {
    if (event.code == ExplorerEvent::PrimaryChanged || event.code == ExplorerEvent::UserChanged) {
        return false;
    }
    // Without the null test, a receiver with no pane would match events whose senderPane is null.
    const bool ownChange = receiver.pane != nullptr &&
                           (event.senderPane == receiver.pane || event.targetPane == receiver.pane);
    if (ownChange) {
        return event.code == ExplorerEvent::ConnectionsChanged;
    }
    // Servers are compared by address. A move from another server onto the primary one counts
    // through secondServer.
    const bool touchesPrimary =
        event.server.get() == receiver.primary ||
        (event.code == ExplorerEvent::Moved && event.secondServer.get() == receiver.primary);
    if (!touchesPrimary && receiver.isTabTree) {
        return false;
    }
    if (event.code == ExplorerEvent::ConnectionsChanged) {
        return false;
    }
    return !receiver.isAllPane;
}

void CExplorerEventHandler::RegisterObserver(iExplorerEventObserver* pane) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (pane != nullptr && std::find(m_observers.begin(), m_observers.end(), pane) == m_observers.end()) {
        m_observers.push_back(pane);
    }
}

void CExplorerEventHandler::UnregisterObserver(iExplorerEventObserver* pane) {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), pane), m_observers.end());
}

void CExplorerEventHandler::HandleEvent(const ExplorerEvent& event) {
    kestrel::guarded(kHandlerClass, u"HandleEvent", [&] {
        // The lock is recursive, so a pane may call GetObserverCount from OnChangeEvent; it must
        // not register or unregister there, as that changes the vector being walked.
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        for (iExplorerEventObserver* pane : m_observers) {
            pane->OnChangeEvent(event);
        }
    });
}

std::size_t CExplorerEventHandler::GetObserverCount() const {
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_observers.size();
}
