// CMainFrame: the run display of every protocol window, refreshed by the run-state timer.
#include "frame/ui/ChildFrame.h"
#include "frame/ui/MainFramePrivate.h"
#include "document/ui/WyvNetDoc.h"
#include "appframe/MdiArea.h"
#include "kestrelCore/CatchProtocol.h"

void CMainFrame::UpdateRunStatusOfWindows() {
    kestrel::guardedCatch(u"CMainFrame", u"UpdateRunStatusOfWindows", [this] {
        for (appframe::ChildFrame* window : d->m_mdiArea->frames()) {
            auto* frame = qobject_cast<CChildFrame*>(window);
            auto* doc = frame == nullptr ? nullptr : dynamic_cast<CWyvNetDoc*>(frame->document());
            if (doc != nullptr) {
                frame->UpdateStatus(doc);
            }
        }
    });
}
