// CWyvNetPaneFactory: the program panes by id.
#include "frame/ui/WyvNetPaneFactory.h"

#include <QtWidgets/QDockWidget>

#include "browser/ui/DataWatchPane.h"
#include "jobs/ui/JobPane.h"
#include "frame/ui/JobDocumentOpener.h"
#include "frame/ui/ConsolePane.h"
#include "frame/ui/MainFrame.h"
#include "frame/ui/ParamHelpPane.h"
#include "frame/ui/ParamPanes.h"
#include "frame/ui/ProtocolDiffPane.h"
#include "frame/ui/ValidationOutputPane.h"
#include "frame/ui/WebServicePane.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "appframe/DockingPanes.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

Qt::DockWidgetArea AreaOf(WyvNetPanes::DockSide side) {
    switch (side) {
    case WyvNetPanes::DockSide::Right:
        return Qt::RightDockWidgetArea;
    case WyvNetPanes::DockSide::Bottom:
        return Qt::BottomDockWidgetArea;
    // Left, and any value not named above, docks on the left.
    default:
        return Qt::LeftDockWidgetArea;
    }
}

}  // namespace

iWyvNetPane* CWyvNetPaneFactory::CreateWyvNetPane(const char16_t* caption, WyvNetPanes::DockSide side, int id,
                                                  CMainFrame& frame) {
    return kestrel::guarded(u"CWyvNetPaneFactory", u"CreateWyvNetPane", [&]() -> iWyvNetPane* {
        if (caption == nullptr || *caption == 0) {
            return nullptr;
        }
        const WyvNetPanes::PaneClass* paneClass = WyvNetPanes::FindPaneClass(id);
        if (paneClass == nullptr) {
            return nullptr;
        }
        // Only the Implementation pane hands its tab to another (the Parameters pane) on hiding.
        const int defaultTab = id == WyvNetPanes::Implementation ? WyvNetPanes::Parameters : 0;
        // Each step below runs while pane is still null, so the first maker that knows the id wins
        // and the placeholder comes last. From SetPaneDock on, pane is therefore not null.
        iWyvNetCaptionPane* pane = CreateParameterPane(id, kestrel::WideString(paneClass->helpTopic));
        if (pane == nullptr && id == WyvNetPanes::Help) {
            pane = new CParamHelpPane(id, kestrel::WideString(paneClass->helpTopic));
        }
        if (pane == nullptr && id == WyvNetPanes::Jobs) {
            auto* jobs = new CJobPane(kestrel::WideString(paneClass->helpTopic));
            // A job opened from the pane becomes a protocol window of this frame.
            CMainFrame* owner = &frame;
            // The lambda copies the pointer to the frame, not the local variable, so it stays
            // usable after this call returns. The frame has to live as long as the pane can open
            // jobs.
            jobs->SetDocumentOpener([owner](kestrel::iComponentInfo* protocol, const kestrel::WideString& title) {
                return OpenJobDocument(*owner, protocol, title);
            });
            pane = jobs;
        }
        if (pane == nullptr && id == WyvNetPanes::DebugMessages) {
            pane = new CConsolePane(kestrel::WideString(paneClass->helpTopic));
        }
        if (pane == nullptr && id == WyvNetPanes::Validation) {
            pane = new CValidationOutputPane(kestrel::WideString(paneClass->helpTopic));
        }
        if (pane == nullptr && id == WyvNetPanes::WebService) {
            pane = new CWebServicePane(kestrel::WideString(paneClass->helpTopic));
        }
        if (pane == nullptr && id == WyvNetPanes::ProtocolComparison) {
            pane = new CProtocolDiffPane(kestrel::WideString(paneClass->helpTopic));
        }
        // AutoWatch is tested before the general watch test, so that its id gets its own class
        // whatever IsWatchPane says of it.
        if (pane == nullptr && id == WyvNetPanes::AutoWatch) {
            pane = new CAutoWatchPane(kestrel::WideString(paneClass->helpTopic));
        } else if (pane == nullptr && WyvNetPanes::IsWatchPane(id)) {
            pane = new CDataWatchPane(id, kestrel::WideString(paneClass->helpTopic));
        }
        if (pane == nullptr) {
            // This is the one constructor here that is given defaultTab; the other panes get no
            // default tab from this method.
            pane = new CPlaceholderPane(id, defaultTab, paneClass->className, kestrel::WideString(paneClass->helpTopic));
        }
        // The pane has to know its frame before SetTitle runs below, because OnSetText reaches the
        // caption above the pane through it.
        pane->SetPaneDock(&frame);
        QDockWidget* dock = frame.GetDocking().addPane(id, QString::fromUtf16(caption), pane, AreaOf(side));
        // No pane hides itself automatically: Qt's docks have no such mode.
        frame.GetDocking().setClosable(id, paneClass->closable);
        // The pane is the context object, so Qt drops the connection when the pane is destroyed
        // and the lambda cannot run on a dead pane. Visibility changes made during addPane come
        // before the connection and are not passed on by it.
        QObject::connect(dock, &QDockWidget::visibilityChanged, pane, [pane](bool shown) { pane->OnShowWindow(shown); });
        // The name goes first: while the window text is empty SetCaption just stores it, and
        // SetTitle then sets tab and caption in one go. The other way round, the tab would first
        // be given an empty name.
        pane->SetCaption(caption);
        pane->SetTitle(caption);
        // The first update comes last, when the pane is docked, connected and captioned.
        pane->OnInitialUpdate();
        return pane;
    });
}
