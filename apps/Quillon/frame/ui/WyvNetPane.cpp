// iHelpProvider and iWyvNetPane: the help of panes and the program pane interface.
#include "WyvNetPane.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include "WyvNetPaneTable.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// The handler is made on first use, so it can be set or asked for at any time during start-up.
// SetHelpHandler and AskApplicationHelp share this one instance.
iHelpProvider::HelpHandler& Handler() {
    static iHelpProvider::HelpHandler handler;
    return handler;
}

// F1 pressed anywhere inside a program pane is the pane's before any child sees it.
class PaneHelpKey : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type is tested first because the cast to QKeyEvent holds for key events alone.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
            return false;
        }
        for (QObject* o = watched; o != nullptr; o = o->parent()) {
            if (auto* pane = dynamic_cast<iWyvNetPane*>(o)) {
                kestrel::guardedCatch(u"iWyvNetPane", u"PreTranslateMessage", [pane] { pane->DoHelp(); });
                // True ends the event here, so the focused child does not handle the same F1 as
                // well.
                return true;
            }
            // The search stops at a window's edge, so a dialog whose parent is a pane keeps its
            // own F1. The pane test comes before this one, so a pane that is itself a window is
            // still found.
            if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
                return false;
            }
        }
        return false;
    }
};

void WatchHelpKey() {
    static PaneHelpKey* filter = nullptr;
    // One filter serves all panes. If a pane is made before the application object exists, the
    // pointer stays null and the next pane's constructor tries again.
    if (filter == nullptr && QCoreApplication::instance() != nullptr) {
        filter = new PaneHelpKey;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

}  // namespace

void iHelpProvider::SetHelpHandler(HelpHandler handler) { Handler() = std::move(handler); }

void iHelpProvider::AskApplicationHelp(int type, const kestrel::WideString& topic) {
    // Calling an empty std::function would throw, so a help request without a handler does
    // nothing.
    if (Handler()) {
        Handler()(type, topic);
    }
}

iWyvNetPane::iWyvNetPane(int id, int defaultTabId, kestrel::WideString helpTopic)
    : CDockablePaneEx(id, defaultTabId), m_helpTopic(std::move(helpTopic)) {
    WatchHelpKey();
}

bool iWyvNetPane::SetLinkNode(CLinkNode*) { return false; }

int iWyvNetPane::GetHelpType() { return WyvNetPanes::PaneHelpType; }

bool iWyvNetPane::GetHelpURL(kestrel::WideString& url) {
    url = u"";
    return false;
}

void iWyvNetPane::DoHelp() {
    kestrel::WideString url;
    // False, the answer of the base class, leads to the application's help by type and topic. A
    // pane that overrides GetHelpURL and returns true skips that.
    if (!GetHelpURL(url)) {
        AskApplicationHelp(GetHelpType(), GetHelpTopic());
    }
}
