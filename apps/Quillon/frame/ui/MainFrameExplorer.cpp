// CMainFrame: the way to the explorer panes (the last active one, item lookups, the refresh of
// the database trees), the explorer's open action, and the open documents' rebinding after a
// change of server or user.
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include <vector>

#include "dialogs/ui/ClientErrorReport.h"
#include "frame/ui/MainFramePrivate.h"
#include "connection/model/ComponentDefStruct.h"
#include "frame/model/ExplorerRouting.h"
#include "Farwire2/XmldbSoap.h"
#include "jobs/model/FlowStatusData.h"
#include "frame/ui/ParamPanes.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/RunRequest.h"
#include "connection/model/ServerList.h"
#include "core/model/ShellUI.h"
#include "document/ui/WyvNetDoc.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "frame/model/WyvNetPaneTable.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MdiArea.h"
#include "appframe/MessageBox.h"
#include "core/ui/ApplicationServices.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kExplorerClass = u"CMainFrame";

void showExplorerRefusal(const char16_t* text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Warning)
        .exec(QApplication::activeWindow());
}

kestrel::Ptr<CQNServerConnection> primaryOrNull() {
    CQNServerList& servers = CQNServerList::GetInstance();
    return servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
}

}  // namespace

void CMainFrame::SetLastActiveExplorerPane(int id) {
    kestrel::guarded(kExplorerClass, u"SetLastActiveExplorerPane", [&] { d->m_explorerRouting->SetLastActivePane(id); });
}

ComponentDefStruct* CMainFrame::ExplorerFindItemPath(const char16_t* path) {
    ComponentDefStruct* item = nullptr;
    shellui::catchForUI(CClientErrorReport::Get(), kExplorerClass, u"ExplorerindItemPath",
                        [&] { item = d->m_explorerRouting->FindItemPath(kestrel::WideString(path)); });
    return item;
}

bool CMainFrame::ExplorerFindAndSelectItem(const char16_t* path) {
    bool found = false;
    shellui::catchForUI(CClientErrorReport::Get(), kExplorerClass, u"ExplorerFindAndSelectItem",
                        [&] { found = d->m_explorerRouting->FindAndSelectItem(kestrel::WideString(path)); });
    return found;
}

void CMainFrame::SetExplorerItemSelection(const ComponentDefStruct* item, bool showHelp) {
    if (item != nullptr) {
        kestrel::guarded(kExplorerClass, u"SetExplorerItemSelection",
                         [&] { d->m_explorerRouting->SetItemSelection(*item, showHelp); });
    }
}

ComponentDefStruct* CMainFrame::ExplorerFindItemPathByGuid(const char16_t* guid, bool includeNetwork, bool anyServer) {
    ComponentDefStruct* item = nullptr;
    shellui::catchForUI(CClientErrorReport::Get(), kExplorerClass, u"ExplorerFindItemPathByGuid", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = primaryOrNull();
        item = d->m_explorerRouting->FindItemPathByGuid(kestrel::WideString(guid), includeNetwork, anyServer, primary.get());
    });
    return item;
}

// ---- The server list's changes reach the Network pane.

namespace {
constexpr int kNetworkPaneIndex = 4;
}  // namespace

void CMainFrame::AddNewServer(int index) {
    kestrel::guarded(kExplorerClass, u"AddNewServer", [&] {
        if (iExplorerPaneLink* network = d->m_explorerRouting->GetPane(kNetworkPaneIndex)) {
            network->AddNewServer(index);
        }
    });
}

void CMainFrame::SwapServers(int first, int second) {
    kestrel::guarded(kExplorerClass, u"SwapServers", [&] {
        if (iExplorerPaneLink* network = d->m_explorerRouting->GetPane(kNetworkPaneIndex)) {
            network->SwapServers(first, second);
        }
    });
}

void CMainFrame::RemoveExplorerServer(int index) {
    kestrel::guarded(kExplorerClass, u"RemoveExplorerServer", [&] {
        if (iExplorerPaneLink* network = d->m_explorerRouting->GetPane(kNetworkPaneIndex)) {
            network->RemoveServer(index);
        }
    });
}

void CMainFrame::UpdateServerTree(int index) {
    kestrel::guardedCatch(kExplorerClass, u"UpdateServerTree", [&] {
        if (iExplorerPaneLink* network = d->m_explorerRouting->GetPane(kNetworkPaneIndex)) {
            network->UpdateServerTree(index);
        }
    });
}

void CMainFrame::ResetServerExplorerPane() {
    kestrel::guardedCatch(kExplorerClass, u"ResetServerExplorerPane", [&] {
        if (iExplorerPaneLink* network = d->m_explorerRouting->GetPane(kNetworkPaneIndex)) {
            network->ResetServers();
        }
    });
}

void CMainFrame::ExplorerServerConnectionsChanged() {
    kestrel::guardedCatch(kExplorerClass, u"OnDBConnectionUpdate", [&] {
        if (iExplorerPaneLink* network = d->m_explorerRouting->GetPane(kNetworkPaneIndex)) {
            network->ServerConnectionsChanged();
        }
    });
}

void CMainFrame::ExplorerUpdateViews(int index, bool onlyIfChanged, bool useSearchState) {
    kestrel::guardedCatch(kExplorerClass, u"ExplorerUpdateViews", [&] {
        if (d->m_explorerRouting->GetPane(0) == nullptr || d->m_explorerRouting->GetPane(1) == nullptr ||
            d->m_explorerRouting->GetPane(2) == nullptr) {
            return;
        }
        if (index == -1) {
            if (QDockWidget* user = GetDockablePane(WyvNetPanes::User)) {
                user->setWindowTitle(appframe::toQString(GetPrimaryUserName()));
            }
        }
        // One database client for the whole refresh, given back at its end.
        const kestrel::Ptr<CQNServerConnection> primary = primaryOrNull();
        RemoteXmldbHolder database(primary.get());
        d->m_explorerRouting->UpdateViews(index, onlyIfChanged, useSearchState, [&](const kestrel::WideString& tab) {
            int stamp = 0;
            database->GetLastModifiedStamp(tab.c_str(), stamp);
            return stamp;
        });
    });
}

void CMainFrame::SanitizeOpenDocs(int mode, CQNServerConnection* server) {
    kestrel::guarded(kExplorerClass, u"SanitizeOpenDocs", [&] {
        if (server == nullptr) {
            return;
        }
        if (mode == 0) {
            PreNotifyPanes(3);
        }
        bool referenceErrors = false;
        std::vector<QPointer<appframe::ChildFrame>> comparisons;
        std::vector<QPointer<CWyvNetView>> owners;
        for (appframe::DocumentTemplate* documents : GetDocumentTemplates()) {
            for (appframe::Document* document : documents->documents()) {
                auto* protocol = dynamic_cast<CWyvNetDoc*>(document);
                if (protocol == nullptr) {
                    continue;
                }
                if (mode == 0) {
                    protocol->SetDocServerConnection(server, true);
                }
                // The run states shown on the nodes start again with the document's next run, which
                // runs the whole protocol; a document that never ran has only its marks to clear.
                protocol->ClearRunTimeStates(2, nullptr);
                protocol->SetNextRunState(RUN_STATE_WHOLE, nullptr, false);
                referenceErrors = protocol->FindRefErrors(true) || referenceErrors;
                if (protocol->IsDiffDocument()) {
                    for (appframe::View* view : protocol->views()) {
                        if (auto* frame = qobject_cast<appframe::ChildFrame*>(view->parentWidget())) {
                            comparisons.emplace_back(frame);
                        }
                    }
                    continue;
                }
                if (CWyvNetView* view = protocol->GetView()) {
                    owners.emplace_back(view);
                }
                if (protocol->GetSourceVersion() >= -1) {
                    protocol->SetSourceVersion(-4);
                }
            }
        }
        // Closed after the walk: closing changes the lists walked. A comparison still open after
        // its own window went is then closed by the view it belongs to.
        for (const QPointer<appframe::ChildFrame>& frame : comparisons) {
            if (frame != nullptr && frame->close()) {
                delete frame.data();
            }
        }
        for (const QPointer<CWyvNetView>& view : owners) {
            if (view != nullptr) {
                view->CloseProtocolDiff();
            }
        }
        if (mode == 0) {
            if (dynamic_cast<CProtocolNode*>(d->m_linkNode) != nullptr) {
                if (auto* implementation = dynamic_cast<CParamPaneBase*>(GetWyvNetPane(WyvNetPanes::Implementation, 0))) {
                    implementation->Refresh();
                }
            }
            UpdatePanes(3, 0);
        }
        if (referenceErrors) {
            showActiveDocumentErrors();
        }
    });
}

// The active protocol window's errors, when its run statistics hold any, in a new errors window.
void CMainFrame::showActiveDocumentErrors() {
    // The area's current window, which stays the active child while another program has the focus.
    auto* active = qobject_cast<appframe::ChildFrame*>(GetMdiArea().currentSubWindow());
    appframe::View* view = active != nullptr ? active->view() : nullptr;
    auto* protocol = view != nullptr ? dynamic_cast<CWyvNetDoc*>(view->document()) : nullptr;
    if (protocol == nullptr) {
        return;
    }
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    protocol->GetStatusData().GetErrors(messages, locations);
    if (messages.getSize() != 0) {
        protocol->DisplayErrors(false);
    }
}

// A protocol opens only where its server lets the user open it, and goes to the top of the recent
// protocols first; anything else goes into the active protocol, but for a protocol of an older
// database, which no link may name.
void CMainFrame::OpenExplorerItem(const ComponentDefStruct& item, int how) {
    const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
    appframe::DocumentTemplate* protocols = templates.empty() ? nullptr : templates.front();
    if (protocols == nullptr || item.isFolder) {
        return;
    }
    CQNServerConnection* server = item.connection.get();
    switch (CExplorerTreeModel::ActionFor(&item, how)) {
    case CExplorerTreeModel::OpenProtocol:
        if (server == nullptr || !server->CanOpen(&item, -1)) {
            return;
        }
        iApplicationServices::Get().AddMRU(item.path.c_str());
        CWyvNetView::OpenProtocol(*protocols, &GetMdiArea(), server, item.path.c_str(), -1);
        break;
    case CExplorerTreeModel::InsertItem:
        if (item.isProtocol && server != nullptr && server->IsBackwardSupport()) {
            showExplorerRefusal(u"You cannot create links to protocols from protocol databases with older version.");
        } else {
            CWyvNetView::AddComponent(GetMdiArea(), *protocols, server, item, true);
        }
        break;
    default:
        break;
    }
}
