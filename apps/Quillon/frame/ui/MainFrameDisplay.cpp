// CMainFrame: a new primary server followed by the panes and the open documents, the explorer
// panes' font and place, the open diagrams drawn again after an options change, and the scale box.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>

#include "frame/model/ExplorerRouting.h"
#include "frame/ui/MainFramePrivate.h"
#include "browser/ui/HtmlPageHelper.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/model/Favorites.h"
#include "core/model/TestUtils.h"
#include "frame/model/ToolbarRules.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "document/ui/WyvNetDoc.h"
#include "frame/model/WyvNetPaneTable.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kDisplayClass = u"CMainFrame";
constexpr const char16_t* kPrimaryTimer = u"PrimaryServer";
// The run state that marks every node as drawn anew.
constexpr std::int32_t kRedrawNodesState = 16;

}  // namespace

void CMainFrame::SetPrimaryServer(CQNServerConnection* server) {
    kestrel::guarded(kDisplayClass, u"SetPrimaryServer", [&] {
        CQNTestUtils::Start(kPrimaryTimer);
        // The explorer trees follow the primary server themselves; their refresh is by stamp.
        ExplorerUpdateViews(-1, true, true);
        CQNTestUtils::EndAndLog(kPrimaryTimer, u"User/Protocols/Components loaded", true);
        SanitizeOpenDocs(0, server);
        QNFavorites::LoadQNFavorites().FlagServerChange();
        // The favourites are looked up on the new server: each button shows what it found.
        UpdateFavorites();
        CHtmlPageHelper::UpdateWelcomePage(false);
        CQNTestUtils::ReportTotalElapsedTime(kPrimaryTimer, u"Total Time:");
    });
}

QFont CMainFrame::GetExplorerPaneFont() const {
    return kestrel::guarded(kDisplayClass, u"GetExplorerPaneFont", [&] {
        for (int index = 0; index < 3; ++index) {
            if (const iWyvNetCaptionPane* pane = d->m_explorerPanes[static_cast<std::size_t>(index)]) {
                return pane->font();
            }
        }
        return font();
    });
}

QRect CMainFrame::GetActiveExpPaneRect() const {
    return kestrel::guarded(kDisplayClass, u"GetActiveExpPaneRect", [&] {
        const iExplorerPaneLink* active = d->m_explorerRouting->GetActivePane();
        for (int index = 0; active != nullptr && index < CExplorerRouting::PaneCount; ++index) {
            if (d->m_explorerRouting->GetPane(index) != active) {
                continue;
            }
            const QDockWidget* dock = GetDockablePane(WyvNetPanes::GetExplorerPaneId(index));
            if (dock == nullptr || !dock->isVisible()) {
                return QRect();
            }
            return QRect(dock->mapToGlobal(QPoint(0, 0)), dock->size());
        }
        return QRect();
    });
}

void CMainFrame::UpdateOpenDocs() {
    kestrel::guarded(kDisplayClass, u"UpdateOpenDocs", [&] {
        const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
        if (templates.empty() || templates.front() == nullptr) {
            return;
        }
        for (appframe::Document* document : templates.front()->documents()) {
            auto* doc = dynamic_cast<CWyvNetDoc*>(document);
            if (doc == nullptr) {
                continue;
            }
            doc->SetNodesState(kRedrawNodesState, nullptr);
            CWyvNetView* view = doc->GetView();
            if (view == nullptr) {
                continue;
            }
            // Drawn once at 100 % so that every text is measured again, then back at its scale.
            const int scale = doc->GetRootNode() != nullptr ? doc->GetRootNode()->GetScale() : view->GetScale();
            view->SetScale(100, CWyvNetView::ScaleFactor);
            view->widget()->repaint();
            view->SetScale(scale, CWyvNetView::ScaleFactor);
            kestrel::Array<CLinkNode*> nodes;
            doc->GetLinkNodes(nodes);
            for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
                nodes[i]->SetUpdateNeeded(true);
            }
            view->AutoLayoutObjects();
        }
    });
}

void CMainFrame::ChangeDisplayScale(CWyvNetView* view, QComboBox* box, const char16_t* text) {
    kestrel::guardedCatch(kDisplayClass, u"ChangeDisplayScale", [&] {
        if (view == nullptr || text == nullptr || text[0] == 0) {
            return;
        }
        if (box != nullptr && view->IsEditingTextControl()) {
            box->setEditText(QString::number(view->GetScale()));
            return;
        }
        const toolbar::ScaleEntry entry = toolbar::ReadScaleEntry(text);
        if (entry.fit) {
            view->SetScaleToFit(toolbar::FitMargin);
        } else {
            view->ChangeScale(entry.scale);
        }
    });
}
