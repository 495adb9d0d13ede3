// CMainFrame: the window's title, which follows the active window and its protocol's working mode.
#include "frame/model/FrameTitle.h"
#include "frame/ui/MainFramePrivate.h"
#include "document/ui/WyvNetDoc.h"
#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

// Every window of the area asks for its name in the title, so the flag changes nothing here: a
// window not maximised gives its document's title, a maximised one its own text.
void CMainFrame::OnUpdateFrameTitle(bool /*addToTitle*/) {
    kestrel::guardedCatch(u"CMainFrame", u"OnUpdateFrameTitle", [&] {
        FrameTitle::Parts parts;
        // The first child of the area is the one in front.
        const QList<QMdiSubWindow*> windows = d->m_mdiArea->subWindowList(QMdiArea::StackingOrder);
        auto* child = windows.isEmpty() ? nullptr : qobject_cast<appframe::ChildFrame*>(windows.back());
        if (child != nullptr) {
            auto* doc = dynamic_cast<CWyvNetDoc*>(child->document());
            if (doc != nullptr && !doc->IsDiffDocument() && d->m_workingModeText) {
                parts.workingModeText = d->m_workingModeText(doc);
            }
            parts.hasChild = true;
            parts.childMaximised = child->isMaximized();
            parts.documentTitle = appframe::toWideString(child->document() != nullptr ? child->document()->title() : child->windowTitle());
            parts.childText = appframe::toWideString(child->windowTitle());
        }
        setWindowTitle(appframe::toQString(FrameTitle::Compose(parts)));
    });
}

void CMainFrame::UpdateFrameForWorkingMode() {
    kestrel::guarded(u"CMainFrame", u"UpdateFrameForWorkingMode", [this] { OnUpdateFrameTitle(true); });
}
