// CWyvNetUtils: the lookups of the active comparison window.
#include "compare/ui/ChildDiffFrame.h"
#include "compare/ui/SplittedProtocolView.h"
#include "compare/ui/WyvNetTiledView.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/ProtocolWindows.h"

// Finds the comparison window the user is working in, and its active pane, from the application's
// top window. The pane lookup builds on the window lookup: no comparison on top, or no active
// pane, gives null; pane 0 is the left side and any other the right. IsDiffWnd looks at the
// widget's own class only, not at its parents.
CSplittedProtocolView* CWyvNetUtils::GetActiveDiffWnd() {
    return qobject_cast<CSplittedProtocolView*>(iProtocolWindows::Get().GetTopWindow());
}

CWyvNetTiledView* CWyvNetUtils::GetActiveDiffPane() {
    CSplittedProtocolView* comparison = GetActiveDiffWnd();
    const int pane = comparison != nullptr ? comparison->GetActivePane() : -1;
    if (pane < 0) {
        return nullptr;
    }
    return comparison->GetDiagramPane(pane == 0 ? CProtocolComparer::LeftSide : CProtocolComparer::RightSide);
}

bool CWyvNetUtils::IsDiffWnd(const QWidget* widget) {
    return qobject_cast<const CSplittedProtocolView*>(widget) != nullptr ||
           qobject_cast<const CWyvNetTiledView*>(widget) != nullptr ||
           qobject_cast<const CProtocolDiffBannerView*>(widget) != nullptr ||
           qobject_cast<const CChildDiffFrame*>(widget) != nullptr;
}
