// CExplorerPane: the explorer pane, its tree and its place in the main window's routing.
#include "explorer/ui/ExplorerPane.h"
#include "appframe/CommandTable.h"
#include "explorer/ui/ExplorerPaneMenus.h"
#include "explorer/ui/ExplorerLoadingPictures.h"

#include "explorer/model/SearchHitList.h"
#include "explorer/ui/SearchResultList.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "connection/model/ServerList.h"
#include "core/model/RegistryKeys.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/OwnedWorker.h"
#include "frame/ui/MainFrame.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

// Runs one explorer pane by splitting its work between the UI thread, which owns the tree and the
// widgets, and a worker thread that talks to the server. A change event enters through
// OnChangeEvent, reaches applyEvent on the worker, and comes back to the UI thread as a queued
// call that carries the document read. The worker doesn't touch the tree: it sees copies of the
// tab name, server and stamp, refreshed by keepTreeFacts after each update. Lookups by path or
// GUID first make sure a folder tab has been read. Overlapping reads share one counter for the
// loading pictures, so every show needs its matching hide.
constexpr const char16_t* kExplorerPaneClass = u"ExplorerPane";

// The pane index used across this code maps to a tree kind here; 4, and any index outside 0 to 3,
// becomes the Network tree.
CExplorerTreeModel::Kind kindOf(int index) {
    switch (index) {
    case 0:
        return CExplorerTreeModel::UserTab;
    case 1:
        return CExplorerTreeModel::ProtocolsTab;
    case 2:
        return CExplorerTreeModel::ComponentsTab;
    case 3:
        return CExplorerTreeModel::All;
    default:
        return CExplorerTreeModel::Network;
    }
}

// Index 2 gives "Components"; the range check keeps a negative index or one past 4 from reading
// outside the array.
kestrel::WideString tabNameOf(int index) {
    static const char16_t* const names[] = {u"", u"Protocols", u"Components", u"All", u"Network"};
    return kestrel::WideString(index >= 0 && index < 5 ? names[index] : u"");
}

// The primary server is the first in the server list. With an empty list the pointer returned is
// empty, so callers test get() before use. The counted pointer keeps the connection alive while
// the caller holds it.
kestrel::Ptr<CQNServerConnection> primaryServer() {
    CQNServerList& servers = CQNServerList::GetInstance();
    return servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
}

}  // namespace

// The pane's worker thread as the main window's close stops it.
class CExplorerPane::WorkerLink : public CMainFrame::iExplorerWorker {
public:
    // The thread starts inside this constructor and can call applyEvent at once, so whatever that
    // uses in the pane must exist before the link is made.
    explicit WorkerLink(CExplorerPane& pane) : m_pane(pane) {
        m_thread.start([this](std::stop_token stop) {
            m_pane.m_events.Run([this](const ExplorerEvent& event,
                                       const std::function<bool()>& exitNow) { m_pane.applyEvent(event, exitNow); },
                                stop);
        });
    }
    ~WorkerLink() override { CancelAndJoin(); }
    void RequestExit() override { m_pane.m_events.RequestExit(); }
    WaitCondition& GetStopCondition() override { return m_pane.m_events.GetStopCondition(); }
    // Asks the event loop to leave first, so that a step under way can see it through exitNow,
    // then stops the thread. The destructor comes through here too, after the main window may
    // already have called it, so both steps must bear being repeated.
    void CancelAndJoin() override {
        m_pane.m_events.RequestExit();
        m_thread.stop();
    }

private:
    CExplorerPane& m_pane;
    appframe::OwnedWorker m_thread;
};

// The initializers copy images and actions into the members before the body moves the parameters
// on to the tree control; moving them earlier would leave the members with emptied values.
CExplorerPane::CExplorerPane(int index, int id, CMainFrame& frame, iExplorerItemLookups& lookups,
                             ExplorerImageSource images, CExplorerTreeCtrl::Actions actions)
    : iWyvNetCaptionPane(id, 0, kestrel::WideString()),
      m_index(index),
      m_frame(frame),
      m_tree(std::make_unique<CExplorerTreeModel>(kindOf(index), tabNameOf(index), static_cast<iExplorerTreeHost&>(*this), lookups)),
      m_images(images),
      m_actions(actions) {
    setObjectName(QStringLiteral("CExplorerPane%1").arg(id));
    m_ctrl = new CExplorerTreeCtrl(*m_tree, std::move(images), this);
    m_ctrl->SetActions(std::move(actions));
    buildSearchRow();
    m_menuCommands = new appframe::CommandTable(this);
    m_menuCommands->setObjectName(QStringLiteral("MenuCommands"));
    explorerpanemenus::InstallCommands(*this, *m_menuCommands);
    installTreeHooks();
    installListHooks();
    m_loading = new CExplorerLoadingPictures(this);
    setFocusProxy(m_ctrl);
    m_frame.GetExplorerRouting().SetPane(index, this);
    m_frame.GetExplorerEventHandler().RegisterObserver(this);
    // Made after the tree, the views and the loading pictures, because its thread runs from this
    // moment on.
    m_worker = std::make_unique<WorkerLink>(*this);
    m_frame.SetExplorerWorker(index, m_worker.get());
    // The folder tabs read their folders once the main window has made all its panes (a folder
    // tab fills the All pane's folder too).
    if (index <= 2) {
        // A zero timer fires once control is back in the event loop. Having the pane as context
        // drops the call if the pane is gone by then, and ensureCreated does nothing if a lookup
        // has read the folder in the meantime.
        QTimer::singleShot(0, this, [this] {
            kestrel::guardedCatch(kExplorerPaneClass, u"OnCreate", [&] {
                ensureCreated();
            });
        });
    }
}

// The pane lives as long as the main window, whose routing and event hand-out go with it; the
// worker ends before the tree it reads.
CExplorerPane::~CExplorerPane() { m_worker.reset(); }

// Runs before each create or update, so that a change of primary server is noticed here. False
// means there is no server, and the caller leaves the tree as it is.
bool CExplorerPane::prepare() {
    const kestrel::Ptr<CQNServerConnection> primary = primaryServer();
    if (primary.get() == nullptr) {
        return false;
    }
    // A different primary makes the old contents meaningless; clearing m_created sends the next
    // UpdateView through OnCreate instead of a plain update.
    if (m_tree->GetServer() != primary.get()) {
        m_tree->SetServer(primary.get());
        m_created = false;
    }
    if (m_index == 0) {
        m_tree->SetTabName(primary->GetUserName());
    }
    // Panes 0 to 2 also fill the All pane's tree. That tree is reset only when it has another
    // server or no roots yet, so the second and third folder tabs add to what the first put there
    // instead of wiping it.
    if (m_index <= 2) {
        auto* all = dynamic_cast<CExplorerPane*>(m_frame.GetExplorerPane(3));
        if (all != nullptr) {
            CExplorerTreeModel& allTree = all->GetTree();
            if (allTree.GetServer() != primary.get() || allTree.GetRoots().empty()) {
                allTree.SetServer(primary.get());
                allTree.ResetTree();
            }
            m_tree->LinkAllTree(&allTree);
        }
    }
    return true;
}

void CExplorerPane::UpdateView(int stamp, bool) {
    kestrel::guarded(kExplorerPaneClass, u"UpdateView", [&] {
        if (!prepare()) {
            return;
        }
        const LoadingScope loading(*this);
        if (!m_created) {
            // Set before OnCreate, so a lookup that comes back through ensureCreated while the
            // tree is being made does not start a second creation.
            m_created = true;
            m_tree->OnCreate(stamp);
            // A folder pane that starts in the flat view lists its items at once.
            if (m_flatView && m_index <= 2) {
                DoListSearch(true, true);
            }
        } else {
            m_tree->UpdateView(stamp);
        }
        // Comes last: if the update throws, the worker keeps the old stamp and the next event
        // reads the folder again.
        keepTreeFacts();
    });
}

// The lock guards the name and server, which the worker copies together. The stamp is atomic
// because the worker compares it without the lock.
void CExplorerPane::keepTreeFacts() {
    const std::lock_guard<std::mutex> hold(m_factsLock);
    m_tabNameCopy = m_tree->GetTabName();
    m_serverCopy = kestrel::Ptr<CQNServerConnection>(m_tree->GetServer());
    m_shownStamp = m_tree->GetLastModifiedStamp();
}

// Describes this pane to the worker's queue: indexes 0 to 3 count as tab trees, and 3 is also the
// All pane. The local pointer keeps the primary alive until the call returns.
void CExplorerPane::OnChangeEvent(const ExplorerEvent& event) {
    ExplorerEventReceiver receiver;
    receiver.pane = this;
    receiver.isTabTree = m_index != 4;
    receiver.isAllPane = m_index == 3;
    const kestrel::Ptr<CQNServerConnection> primary = primaryServer();
    receiver.primary = primary.get();
    m_events.OnChangeEvent(event, receiver);
}

// A folder tab asks its stamp and, when it moved, reads the folder here; the UI thread then builds
// the tree from that document. The Network tree's branches are read here too, once the UI thread
// has named the folders they need (rebuildBranches).
void CExplorerPane::applyEvent(const ExplorerEvent& event, const std::function<bool()>& exitNow) {
    if (m_index <= 2) {
        kestrel::WideString tab;
        kestrel::Ptr<CQNServerConnection> server;
        {
            // Held only for the two copies. The server calls below run without it, so the UI
            // thread never waits in keepTreeFacts for a network read.
            const std::lock_guard<std::mutex> hold(m_factsLock);
            tab = m_tabNameCopy;
            server = m_serverCopy;
        }
        if (server.get() == nullptr || tab.isEmpty()) {
            return;
        }
        const int stamp = iExplorerTreeHost::GetLastModifiedStamp(*server, tab);
        // Any difference counts, not just a larger stamp: with 41 shown, 41 from the server ends
        // here, while 42 or 40 leads to a read.
        if (stamp == m_shownStamp || exitNow()) {
            return;
        }
        // The pictures show from here until the UI thread has rebuilt the tree, or the read failed.
        QMetaObject::invokeMethod(this, [this] { ShowLoadingImage(true); }, Qt::QueuedConnection);
        // Declared right after the show was queued, so every later way out, an early return
        // included, queues exactly one hide.
        const HideLoadingWhenDone hideWhenDone{this};
        auto bytes = std::make_shared<Bytes>();
        iExplorerTreeHost::GetFolderState(*server, tab, *bytes);
        if (exitNow()) {
            return;
        }
        QMetaObject::invokeMethod(this, [this, server, tab, stamp, bytes] {
            kestrel::guardedCatch(kExplorerPaneClass, u"UpdateChanges", [&] {
                // The primary may have changed while the worker was reading; a document from the
                // former server must not go into the new one's tree.
                if (m_tree->GetServer() != server.get()) {
                    return;
                }
                m_tree->UseDocument(server.get(), tab, std::move(*bytes));
                m_tree->UpdateView(stamp);
                keepTreeFacts();
            });
        }, Qt::QueuedConnection);
        return;
    }
    if (m_index == 4) {
        // The branches the event names are the tree's to find: the UI thread plans the reads,
        // which come back here.
        QMetaObject::invokeMethod(this, [this, event] {
            kestrel::guardedCatch(kExplorerPaneClass, u"UpdateChanges", [&] {
                // A Network tree not yet read has nothing to update; OnShowPane reads it in full
                // when it is first shown.
                if (!m_created) {
                    return;
                }
                if (event.code == ExplorerEvent::ConnectionsChanged) {
                    const LoadingScope loading(*this);
                    followServerConnections();
                    return;
                }
                rebuildBranches(event);
            });
        }, Qt::QueuedConnection);
    }
}

CExplorerPane::HideLoadingWhenDone::~HideLoadingWhenDone() {
    QMetaObject::invokeMethod(pane, [p = pane] { p->ShowLoadingImage(false); }, Qt::QueuedConnection);
}

// Works in three steps: the UI thread lists the folders the branches need, the worker reads them,
// and the UI thread rebuilds the branches from the documents. The split exists because only the UI
// thread may walk the tree, and it should not wait for the server.
void CExplorerPane::rebuildBranches(const ExplorerEvent& event) {
    struct Branch {
        kestrel::WideString path;
        kestrel::Ptr<CQNServerConnection> server;
    };
    std::vector<Branch> branches{{event.path, event.server}};
    // A move touches two places, so an item moved from folder A to folder B yields two branches,
    // possibly on different servers.
    if (event.code == ExplorerEvent::Moved && !event.secondPath.isEmpty()) {
        branches.push_back({event.secondPath, event.secondServer});
    }
    std::vector<CExplorerTreeModel::FolderRead> reads;
    for (const Branch& branch : branches) {
        for (CExplorerTreeModel::FolderRead& read : m_tree->GetBranchReads(branch.path, branch.server.get())) {
            reads.push_back(std::move(read));
        }
    }
    ShowLoadingImage(true);
    m_events.Post([this, branches, reads](const std::function<bool()>& exitNow) {
        const HideLoadingWhenDone hideWhenDone{this};
        auto documents = std::make_shared<std::vector<CExplorerTreeModel::FolderDocument>>();
        for (const CExplorerTreeModel::FolderRead& read : reads) {
            if (exitNow()) {
                return;
            }
            // A folder that could not be read is left to be read when it is opened.
            kestrel::guardedCatch(kExplorerPaneClass, u"UpdateChanges", [&] {
                CExplorerTreeModel::FolderDocument document{read.server, read.path, {}};
                iExplorerTreeHost::GetFolderState(*read.server, read.path, document.bytes);
                documents->push_back(std::move(document));
            });
        }
        if (exitNow()) {
            return;
        }
        QMetaObject::invokeMethod(this, [this, branches, documents] {
            kestrel::guardedCatch(kExplorerPaneClass, u"UpdateChanges", [&] {
                // Both branches of a move are updated within one call, with all the documents at
                // hand for either.
                m_tree->ApplyWithDocuments(std::move(*documents), [&] {
                    for (const Branch& branch : branches) {
                        m_tree->UpdateBranch(branch.path, branch.server.get());
                    }
                });
            });
        }, Qt::QueuedConnection);
    });
}

// Server and path must both match, the path without regard to case, so folders of the same path on
// two servers can be read side by side.
bool CExplorerPane::isFolderInRead(const CQNServerConnection* server, const kestrel::WideString& path) const {
    return std::any_of(m_foldersInRead.begin(), m_foldersInRead.end(),
                       [&](const auto& read) { return read.first == server && read.second.equalsNoCase(path); });
}

// Copies the server and path out of the record before posting, since the node and its record may
// be gone by the time the worker gets to them. A null folder, a record without a connection or a
// folder already being read does nothing.
void CExplorerPane::readFolder(ExplorerTreeNode* folder) {
    const ComponentDefStruct* record = folder != nullptr ? folder->record.get() : nullptr;
    if (record == nullptr || record->connection.get() == nullptr ||
        isFolderInRead(record->connection.get(), record->path)) {
        return;
    }
    const kestrel::Ptr<CQNServerConnection> server = record->connection;
    const kestrel::WideString path = record->path;
    // Entered before the job is posted, so a second opening of the folder is turned away at once.
    // The list is changed only on the UI thread and therefore has no lock.
    m_foldersInRead.emplace_back(server.get(), path);
    ShowLoadingImage(true);
    m_events.Post([this, server, path](const std::function<bool()>& exitNow) {
        // After the result (or the failure): the read is over and the pictures go.
        struct Done {
            CExplorerPane* pane;
            const CQNServerConnection* server;
            kestrel::WideString path;
            // The object is created first in the job and so destroyed last, after the result has
            // been queued; queued calls to the same pane run in order, so the folder opens before
            // its entry is removed. The server pointer is only compared here, never followed.
            ~Done() {
                QMetaObject::invokeMethod(pane, [p = pane, s = server, f = path] {
                    auto& reads = p->m_foldersInRead;
                    reads.erase(std::remove_if(reads.begin(), reads.end(),
                                               [&](const auto& read) { return read.first == s && read.second.equalsNoCase(f); }),
                                reads.end());
                    p->ShowLoadingImage(false);
                }, Qt::QueuedConnection);
            }
        } done{this, server.get(), path};
        auto bytes = std::make_shared<iExplorerTreeHost::Bytes>();
        iExplorerTreeHost::GetFolderState(*server, path, *bytes);
        if (exitNow()) {
            return;
        }
        QMetaObject::invokeMethod(this, [this, server, path, bytes] {
            kestrel::guardedCatch(kExplorerPaneClass, u"OnItemExpanded", [&] {
                // The tree may have been rebuilt meanwhile: the folder is found again by its path.
                ExplorerTreeNode* still = m_tree->findItemPath(path, server.get(), CExplorerTreeModel::FoldersOnly);
                // The result is dropped if the folder has vanished or is no longer a virtual one,
                // for example because a rebuild has filled it.
                if (still == nullptr || !CExplorerTreeModel::IsVirtualFolder(still)) {
                    return;
                }
                std::vector<CExplorerTreeModel::FolderDocument> documents;
                documents.push_back({server, path, std::move(*bytes)});
                m_tree->ApplyWithDocuments(std::move(documents), [&] { m_tree->SetExpanded(still, true); });
            });
        }, Qt::QueuedConnection);
    });
}

// The Network pane, hidden at start, reads its servers when it is first shown.
void CExplorerPane::OnShowPane(bool shown) {
    if (shown && m_index == 4 && !m_created) {
        kestrel::guardedCatch(kExplorerPaneClass, u"OnShowPane", [&] { UpdateView(-1, false); });
    }
}

void CExplorerPane::ShowPaneContextMenu(const QPoint& point) {
    iWyvNetCaptionPane::ShowPaneContextMenu(point);
    kestrel::guardedCatch(kExplorerPaneClass, u"ShowPaneContextMenu", [&] {
        if (!m_flatView) {
            ShowTabContextMenu(point);
        }
    });
}

// Counts the reads under way: two that overlap take the count 0, 1, 2, 1, 0, and the pictures go
// only at the last step. The count is held at zero or above. The area covered is that of the view
// showing when the pictures appear.
void CExplorerPane::ShowLoadingImage(bool show) {
    m_busyCount = std::max(0, m_busyCount + (show ? 1 : -1));
    if (m_busyCount == 0) {
        m_loading->hide();
    } else if (!m_loading->isVisible()) {
        const QWidget* view = m_flatView ? static_cast<QWidget*>(m_list) : m_ctrl;
        m_loading->ShowOver(view->geometry());
    }
}

// Qt reports a widget as visible only when its parents are too, so this is false in a hidden pane
// even during a read; IsLoading answers from the count.
bool CExplorerPane::IsShowingLoadingImage() const { return m_loading->isVisible(); }

// The worker hands its results to this thread: the wait lets them in, but not the user's input.
bool CExplorerPane::ReadyForOperation(int milliseconds) {
    if (!m_events.UpdateInProcess()) {
        return true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ready = false;
    for (int poll = 0; poll < milliseconds / 50 && !ready; ++poll) {
        QElapsedTimer waited;
        waited.start();
        while (!waited.hasExpired(50)) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
            QThread::msleep(5);
        }
        ready = !m_events.UpdateInProcess();
    }
    QApplication::restoreOverrideCursor();
    return ready;
}

bool CExplorerPane::HasFocus() { return m_ctrl->hasFocus() || m_list->hasFocus() || m_search->HasFocus(1); }

// A lookup before the tab has read its folder (a document opened at start) reads it first.
void CExplorerPane::ensureCreated() {
    if (!m_created && m_index <= 2) {
        kestrel::guardedCatch(kExplorerPaneClass, u"OnCreate", [&] { UpdateView(-1, false); });
    }
}

// The pointer belongs to the tree's node, and no reference is added for the caller; look it up
// again after anything that may rebuild the tree.
ComponentDefStruct* CExplorerPane::FindItemPath(const kestrel::WideString& path) {
    ensureCreated();
    ExplorerTreeNode* node = m_tree->findItemPath(path, nullptr, CExplorerTreeModel::AnyItem);
    return node != nullptr ? node->record.get() : nullptr;
}

// Adds to keys without clearing it, so GUIDs already there stay, and an unknown folder leaves it
// unchanged.
void CExplorerPane::GetComponentsFromFolder(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& keys) {
    ensureCreated();
    ExplorerTreeNode* node = m_tree->findItemPath(folder, nullptr, CExplorerTreeModel::AnyItem);
    if (node == nullptr) {
        return;
    }
    std::vector<ComponentDefStruct*> records;
    m_tree->GetChildrenComponents(node, records, true, false);
    for (const ComponentDefStruct* record : records) {
        keys.add(record->guid);
    }
}

ComponentDefStruct* CExplorerPane::FindItemPathByGuid(const kestrel::WideString& guid) {
    ensureCreated();
    ExplorerTreeNode* node = m_tree->findItemPathByGuid(guid);
    return node != nullptr ? node->record.get() : nullptr;
}

kestrel::WideString CExplorerPane::GetTabName() { return m_tree->GetTabName(); }

bool CExplorerPane::LocateItem(const kestrel::WideString& path) {
    ensureCreated();
    ExplorerTreeNode* node = m_tree->findItemPath(path, nullptr, CExplorerTreeModel::AnyItem);
    if (node == nullptr) {
        return false;
    }
    // The tree, not the flat list, shows the item.
    if (m_flatView) {
        OnToggleFlatView();
    }
    m_ctrl->SelectAndReveal(node);
    // The pane is shown before it gets the focus, because Qt does not give focus to a hidden
    // widget until it becomes visible.
    m_frame.ShowPane(GetId(), true);
    m_ctrl->setFocus(Qt::OtherFocusReason);
    ShowItemHelp(node->record.get());
    return true;
}

// Unlike LocateItem, this leaves the flat view, the pane's visibility and the focus as they are;
// it only moves the tree's selection and, if asked, the help.
bool CExplorerPane::SelectItemOf(const kestrel::WideString& path, CQNServerConnection* server, bool showHelp) {
    ensureCreated();
    ExplorerTreeNode* node = m_tree->findItemPath(path, server, CExplorerTreeModel::AnyItem);
    if (node == nullptr) {
        return false;
    }
    m_ctrl->SelectAndReveal(node);
    if (showHelp) {
        ShowItemHelp(node->record.get());
    }
    return true;
}

// Keeps the server list's order, so the primary comes first. The pointers are plain ones and rely
// on the list to keep the connections alive.
std::vector<CQNServerConnection*> CExplorerPane::GetServers() {
    std::vector<CQNServerConnection*> servers;
    CQNServerList& list = CQNServerList::GetInstance();
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
        servers.push_back(list.GetServerConnection(static_cast<int>(i)).get());
    }
    return servers;
}

// Index 2 reads the value "TabState2" of the workspace tabs section; a value that is missing gives
// an empty text instead of an error.
kestrel::WideString CExplorerPane::GetSavedStateText(int index) {
    kestrel::WideString name;
    name.format(u"TabState%d", index);
    zqSettingValue value;
    const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetSectionKey(u"WorkSpaceTabs");
    if (!zqSettings::GetValue(key.c_str(), name.c_str(), value)) {
        return kestrel::WideString(u"");
    }
    return kestrel::WideString(value.text.c_str());
}

// Only the Network pane depends on its widget being visible; the others always answer true, so
// their trees are kept up to date even behind another tab.
bool CExplorerPane::IsPaneVisible() { return m_index != 4 || isVisible(); }
