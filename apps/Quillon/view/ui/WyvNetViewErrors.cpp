// CWyvNetView: the run-error command of the diagram and the test of a subprotocol's reference.
#include "frame/model/ExplorerRouting.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "shell/ui/WyvNetApp.h"
#include "view/ui/WyvNetView.h"
#include "view/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr appframe::CommandId kShowDeepestErrorCommand = viewcommands::ShowDeepestError.id;

}  // namespace

void CWyvNetView::InstallErrorCommands(appframe::CommandTable& commands) {
    commands.onCommand(kShowDeepestErrorCommand, [this] { OnFindAndShowDeepestError(); });
}

bool CWyvNetView::CanMakeByRef(CLinkNode* node) {
    return kestrel::guarded(u"CWyvNetView", u"CanMakeByRef", [&] {
        if (node == nullptr || node->GetServerConnection() == nullptr) {
            return false;
        }
        CMainFrame* frame = CMainFrame::Find();
        // Without explorer panes nothing can be looked up: the reference the drawing resolved counts
        // as found, so that no protocol is reported broken only for want of a pane.
        if (frame == nullptr || frame->GetExplorerRouting().GetPane(0) == nullptr) {
            return true;
        }
        if (frame->ExplorerFindItemPathByGuid(node->GetGUID().c_str(), false, false) != nullptr) {
            return true;
        }
        // No first server (none is listed yet): the path cannot be looked up on it.
        CQNServerList& servers = CWyvNetApp::GetServerList();
        const kestrel::Ptr<CQNServerConnection> first =
            servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
        return first.get() != nullptr && first.get() == node->GetServerConnection() &&
               frame->ExplorerFindItemPath(node->GetComponentPath().c_str()) != nullptr;
    });
}
