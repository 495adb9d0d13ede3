// CWyvNetView: the save commands: Save, Save As and Save as Template of the view's protocol.
#include <QtWidgets/QApplication>

#include "core/ui/CurrentNode.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/WyvNetUtils.h"
#include "diagram/GoSelection.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";

// A load-balanced server's database is read-only for this client: the user is told and nothing is
// saved.
bool refusedOnLoadBalancer(CWyvNetDoc* doc, const char16_t* action) {
    CQNServerConnection* connection = doc->GetServerConnection();
    if (connection == nullptr || !connection->IsInLoadBalancer()) {
        return false;
    }
    CWyvNetUtils::PromptBlockedActionOnLoadBalancer(connection, action);
    return true;
}

}  // namespace

void CWyvNetView::OnProtocolsave() {
    catchForWindow(kClass, u"OnProtocolsave", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        setFocus();
        if (refusedOnLoadBalancer(doc, u"Save")) {
            return;
        }
        if (doc->IsSubprotocolDocument()) {
            // The parameter panes may show a node of this window, which the save can replace.
            GetSelection()->ClearSelection();
            iCurrentNode::Get().SetCurrent(nullptr);
        }
        CWyvNetDoc* top = doc->GetGoverningDocument();
        top->SaveDocument(top->GetTitle().c_str(), 0);
    });
}

void CWyvNetView::OnProtocolSaveAs() {
    catchForWindow(kClass, u"OnProtocolSaveAs", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || refusedOnLoadBalancer(doc, u"Save As")) {
            return;
        }
        doc->GetGoverningDocument()->SaveDocument(u"Save As", 1);
    });
}

void CWyvNetView::OnSaveAsTemplate() {
    catchForWindow(kClass, u"OnSaveAsTemplate", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || doc->IsSubprotocolDocument() || doc->IsDiffDocument()) {
            return;
        }
        doc->SaveAsTemplate(u"Save As");
    });
}
