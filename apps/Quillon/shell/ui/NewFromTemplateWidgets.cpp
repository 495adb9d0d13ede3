// CNewFromTemplateWidgets: the chooser and the new protocol over the main frame.
#include "shell/ui/NewFromTemplateWidgets.h"

#include "connection/model/ComponentDefStruct.h"
#include "core/model/WyvNetDocServices.h"
#include "document/ui/WyvNetDoc.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "frame/ui/MainFrame.h"
#include "nodes/ui/ProtocolNode.h"
#include "shell/model/QNTemplates.h"
#include "shell/ui/ChooseTemplateDlg.h"
#include "shell/ui/WyvNetApp.h"
#include "view/ui/WyvNetView.h"
#include "kestrel/Constants.h"

// Lets the user choose a template, opens a protocol in a new document and then works on that
// document's root node. OpenInNewDocument keeps the document in m_document; the help, path and
// help pane methods reach the root node through it without a null check, so call them only after
// it has returned true. Template help and the opened protocol both use the primary server
// connection. The help pane and window tab updates do nothing without a main frame.
bool CNewFromTemplateWidgets::ChooseTemplate(kestrel::WideString& path) {
    CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
    CChooseTemplateDlg dialog(
        [primary](const kestrel::WideString& templatePath) {
            kestrel::WideString help;
            CQNTemplates::GetTemplateHelp(primary, templatePath.c_str(), help);
            return help;
        },
        m_app.GetMainFrame());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    // Assigned only after OK, so a cancelled chooser leaves the caller's path as it was.
    path = dialog.GetSelectedTemplate();
    return true;
}

// The new protocol keeps its own new title, so that saving it never writes over the template.
bool CNewFromTemplateWidgets::OpenInNewDocument(const ComponentDefStruct& item) {
    // Cleared first, so that a failed open leaves no earlier document for later calls to change.
    m_document = nullptr;
    CWyvNetDocTemplateFactory* templates = m_app.GetDocTemplateFactory();
    appframe::DocumentTemplate* protocols =
        templates != nullptr ? templates->GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId) : nullptr;
    if (protocols == nullptr) {
        return false;
    }
    m_document = CWyvNetView::OpenProtocolInNewDoc(*protocols, iWyvNetDocServices::Get().GetPrimaryServerConnection(),
                                                    item.path.c_str(), -1, true);
    // A document without a root node also counts as a failure, yet m_document still points to it,
    // so callers must go by this result.
    return m_document != nullptr && m_document->GetRootNode() != nullptr;
}

void CNewFromTemplateWidgets::GetComponentHelp(kestrel::Array<kestrel::WideString>& entries) {
    m_document->GetRootNode()->GetStringArrayPropertyForUI(VLT_ComponentHelp, entries);
}

void CNewFromTemplateWidgets::SetComponentHelp(const kestrel::Array<kestrel::WideString>& entries) {
    m_document->GetRootNode()->SetStringArrayPropertyForSystem(VLT_ComponentHelp, entries);
}

void CNewFromTemplateWidgets::SetComponentPath(const char16_t* path) {
    m_document->GetRootNode()->SetStringPropertyForSystem(VLT_ComponentPath, path);
}

void CNewFromTemplateWidgets::ShowRootInHelpPane() {
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        frame->ClearLinkNode();
        frame->SetLinkNode(m_document->GetRootNode());
    }
}

void CNewFromTemplateWidgets::RefreshWindowTabs() {
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        frame->GetWndTabs().UpdateTabs();
    }
}
