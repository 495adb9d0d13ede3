// CChildDiffFrame: the window of a protocol comparison.
#include "compare/ui/ChildDiffFrame.h"

#include "compare/ui/SplittedProtocolView.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "kestrelCore/CatchProtocol.h"

// Gives callers the comparer and the split view of a comparison window, hands navigation requests
// on to that view, and finds the window from a widget inside it by climbing the widget's parents.
CChildDiffFrame::CChildDiffFrame() { setObjectName(QStringLiteral("ChildDiffFrame")); }

CProtocolComparer* CChildDiffFrame::GetProtocolComparer() const {
    return CWyvNetDiffDoc::GetProtocolComparer(document());
}

CSplittedProtocolView* CChildDiffFrame::GetSplittedView() const { return qobject_cast<CSplittedProtocolView*>(view()); }

bool CChildDiffFrame::OnNavigateDiff(int wParam, int lParam) {
    bool moved = false;
    kestrel::guardedCatch(u"CChildDiffFrame", u"OnNavigateDiff", [&] {
        CSplittedProtocolView* splitted = GetSplittedView();
        // Other parameters, or a window without a split view, leave moved false and do nothing.
        if (wParam == 0 && (lParam == 0 || lParam == 1) && splitted != nullptr) {
            moved = splitted->Navigate(lParam);
        }
    });
    return moved;
}

CChildDiffFrame* CChildDiffFrame::FrameOf(QWidget* widget) {
    // The walk starts at the widget itself, so a frame finds itself and null gives null.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CChildDiffFrame*>(w)) {
            return frame;
        }
    }
    return nullptr;
}
