// CChildDiffFrame: the window of a protocol comparison.
#pragma once

#include "document/ui/WyvnetMDIChildWnd.h"

class CProtocolComparer;
class CSplittedProtocolView;

// Its content is the comparison's CSplittedProtocolView. Used on the UI thread only.
class CChildDiffFrame : public CWyvnetMDIChildWnd {
    Q_OBJECT

public:
    // The window message that moves to a difference: lParam 1 the next one, 0 the previous one.
    static constexpr unsigned int NavigateDiffMessage = 32892;

    CChildDiffFrame();

    CProtocolComparer* GetProtocolComparer() const;
    CSplittedProtocolView* GetSplittedView() const;
    // Message 32892 (wParam 0): true when it moved.
    bool OnNavigateDiff(int wParam, int lParam);
    // The comparison window that holds the widget (the widget itself or one of its parents), or null.
    static CChildDiffFrame* FrameOf(QWidget* widget);
};
