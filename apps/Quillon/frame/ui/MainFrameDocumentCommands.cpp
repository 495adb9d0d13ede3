// CMainFrame: the active protocol window's own commands in the window's command table, with their
// tooltips kept in the window's tooltip table and their keys on the window.
#include "ChildDiffFrame.h"
#include "MainFrame.h"
#include "ProtocolDiffCommands.h"
#include "WyvNetDoc.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "ProtocolNode.h"
#include "ToolbarRules.h"
#include "appframe/CommandUpdate.h"

namespace {

// The document of the frame's current protocol node: the window showing its inside, else the
// diagram it lies in.
CWyvNetDoc* documentOfProtocolNode(CLinkNode* node) {
    auto* protocol = dynamic_cast<CProtocolNode*>(node);
    if (protocol == nullptr) {
        return nullptr;
    }
    return protocol->GetOwner() != nullptr ? protocol->GetOwner() : protocol->GetWyvNetDoc();
}

}  // namespace

void CMainFrame::InstallDocumentCommands() {
    const CWyvNetDoc::TooltipSink tooltips = [this](unsigned int id, const kestrel::WideString& title,
                                                    const kestrel::WideString& text) {
        if (!title.isEmpty()) {
            m_tooltips.UpdateTooltip(id, title.c_str(), true);
        }
        if (!text.isEmpty()) {
            m_tooltips.UpdatePrompt(id, text.c_str(), true);
        }
    };
    CWyvNetDoc::InstallCommands(*m_commands, [this] { return GetActiveProtocolDocument(); }, tooltips);
    CWyvNetDoc::AddAccelerators(*m_commands, *this);
    CProtocolDiffCommands::Install(
        *m_commands, [this] { return GetActiveProtocolDocument(); },
        [this] { return CChildDiffFrame::FrameOf(m_mdiArea->currentSubWindow()); }, tooltips);
    // The toolbar's validate button works on the protocol the panes show.
    m_commands->onCommand(toolbar::Validate, [this] {
        if (CWyvNetDoc* doc = documentOfProtocolNode(GetLinkNode())) {
            doc->OnValidate();
        }
    });
    m_commands->onUpdate(toolbar::Validate, [this](appframe::CommandUpdate& update) {
        CWyvNetDoc* doc = documentOfProtocolNode(GetLinkNode());
        if (doc == nullptr) {
            update.enable(false);
            return;
        }
        doc->OnUpdateValidate(update);
    });
}
