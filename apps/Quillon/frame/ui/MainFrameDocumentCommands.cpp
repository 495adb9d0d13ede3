// CMainFrame: the active protocol window's own commands in the window's command table, with their
// tooltips kept in the window's tooltip table and their keys on the window.
#include "MainFrame.h"
#include "WyvNetDoc.h"
#include "appframe/CommandTable.h"

void CMainFrame::InstallDocumentCommands() {
    CWyvNetDoc::InstallCommands(
        *m_commands, [this] { return GetActiveProtocolDocument(); },
        [this](unsigned int id, const kestrel::WideString& title, const kestrel::WideString& text) {
            if (!title.isEmpty()) {
                m_tooltips.UpdateTooltip(id, title.c_str(), true);
            }
            if (!text.isEmpty()) {
                m_tooltips.UpdatePrompt(id, text.c_str(), true);
            }
        });
    CWyvNetDoc::AddAccelerators(*m_commands, *this);
}
