// ExplorerEvent and CExplorerEventHandler: a change of a protocol database made through one window
// of the designer, and the hand-out of it to every explorer pane, each of which decides whether
// the change concerns it (ExplorerEventConcerns).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "connection/model/ServerConnection.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

// A pane, seen by the events: an identity only.
using ExplorerPaneId = const void*;

struct ExplorerEvent {
    // What happened.
    enum Code : std::int32_t {
        UserChanged = 0,
        Saved = 4,
        Deleted = 5,
        Moved = 6,
        Renamed = 7,
        VersionChanged = 8,
        OwnersChanged = 9,
        OwnerAccessChanged = 10,
        TabRefreshed = 11,
        ConnectionsChanged = 12,
        PrimaryChanged = 13,
        Nothing = 14,
    };
    // Who sent it: an explorer tree, the flat result list of a pane, another window, the
    // application or the main frame.
    enum SenderKind : std::int32_t { FromTree = 0, FromPaneList = 1, FromWindow = 2, FromApplication = 3 };

    // The pane whose tree or list made the change; none for the other kinds.
    ExplorerPaneId senderPane = nullptr;
    std::int32_t senderKind = FromTree;
    std::int32_t code = Nothing;
    // The folder at which the change happened, and the server whose database changed.
    kestrel::WideString path;
    kestrel::Ptr<CQNServerConnection> server;
    // Where a move or drop landed.
    kestrel::WideString secondPath;
    kestrel::Ptr<CQNServerConnection> secondServer;
    kestrel::Array<kestrel::WideString> items;
    // The pane whose tree has shown the change already.
    ExplorerPaneId targetPane = nullptr;
};

// What an explorer pane answers about itself when an event comes.
struct ExplorerEventReceiver {
    ExplorerPaneId pane = nullptr;
    // The tree shows the primary server's folders only.
    bool isTabTree = false;
    bool isAllPane = false;
    // The primary server (the first of the application's list).
    const CQNServerConnection* primary = nullptr;
};

// Whether the receiving pane queues the event for its worker. Codes 0 and 13 never; a pane's own
// changes only for code 12; a tab tree's only when they touch the primary server (a move landing
// on it included); another pane's code 12 never; the All pane nothing else.
bool ExplorerEventConcerns(const ExplorerEvent& event, const ExplorerEventReceiver& receiver);

// One of the panes the handler hands events to.
class iExplorerEventObserver {
public:
    virtual ~iExplorerEventObserver() = default;
    virtual void OnChangeEvent(const ExplorerEvent& event) = 0;
};

// The process's hand-out of events, in registration order, on the sender's thread.
class CExplorerEventHandler {
public:
    // Null and a pane registered already are ignored.
    void RegisterObserver(iExplorerEventObserver* pane);
    void UnregisterObserver(iExplorerEventObserver* pane);
    // A failing pane stops the hand-out to those after it; the error reaches the sender.
    void HandleEvent(const ExplorerEvent& event);
    std::size_t GetObserverCount() const;

private:
    mutable std::recursive_mutex m_lock;
    std::vector<iExplorerEventObserver*> m_observers;
};
