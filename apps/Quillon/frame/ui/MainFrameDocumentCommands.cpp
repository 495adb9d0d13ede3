// CMainFrame: the active protocol window's own commands in the window's command table, with their
// tooltips kept in the window's tooltip table and their keys on the window.
#include "compare/ui/ChildDiffFrame.h"
#include "frame/ui/MainFramePrivate.h"
#include "compare/ui/ProtocolDiffCommands.h"
#include "document/ui/DocumentCommands.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/model/ToolbarRules.h"
#include "appframe/CommandUpdate.h"

void CMainFrame::InstallDocumentCommands() {
    const documentcommands::TooltipSink tooltips = [this](unsigned int id, const kestrel::WideString& title,
                                                           const kestrel::WideString& text) {
        if (!title.isEmpty()) {
            d->m_tooltips.UpdateTooltip(id, title.c_str(), true);
        }
        if (!text.isEmpty()) {
            d->m_tooltips.UpdatePrompt(id, text.c_str(), true);
        }
    };
    documentcommands::Install(*d->m_commands, [this] { return GetActiveProtocolDocument(); }, tooltips);
    CProtocolDiffCommands::Install(
        *d->m_commands, [this] { return GetActiveProtocolDocument(); },
        [this] { return CChildDiffFrame::FrameOf(d->m_mdiArea->currentSubWindow()); }, tooltips);
}
