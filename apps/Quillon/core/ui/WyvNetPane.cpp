// iHelpProvider and iWyvNetPane: the help of panes and the program pane interface.
#include "core/ui/WyvNetPane.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

#include "frame/model/WyvNetPaneTable.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Turns F1 inside a program pane into a request for help. Constructing a pane makes sure one event
// filter sits on the application; the filter finds the pane around the object that gets the key
// and calls its DoHelp, which passes type and topic to the handler kept here unless GetHelpURL
// answers true. All panes share that handler, and a later SetHelpHandler replaces it.
iHelpProvider::HelpHandler& Handler() {
    static iHelpProvider::HelpHandler handler;
    return handler;
}

// F1 pressed anywhere inside a program pane is the pane's before any child sees it, and before the
// main window's F1 (the help of the diagram's selection): the pane claims the key from the window's
// shortcuts first.
class PaneHelpKey : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::KeyPress;
        // The event type is tested first because only these two types may be cast to QKeyEvent
        // here. F1 with a modifier, such as Shift+F1, goes on its normal way.
        if ((!press && event->type() != QEvent::ShortcutOverride) || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
            static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier) {
            return false;
        }
        iWyvNetPane* pane = paneOf(watched);
        if (pane == nullptr) {
            return false;
        }
        if (press) {
            kestrel::guardedCatch(u"iWyvNetPane", u"PreTranslateMessage", [pane] { pane->DoHelp(); });
        } else {
            // Accepting the override makes Qt send F1 on as a KeyPress, which comes back through
            // this filter and opens the help.
            event->accept();
        }
        return true;
    }

private:
    static iWyvNetPane* paneOf(QObject* watched) {
        for (QObject* o = watched; o != nullptr; o = o->parent()) {
            if (auto* pane = dynamic_cast<iWyvNetPane*>(o)) {
                return pane;
            }
            // A dialog parented to a pane is a window of its own, so the walk ends there and its
            // F1 is not the pane's. The pane test comes first, so a pane that is itself a window
            // is still found.
            if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
                return nullptr;
            }
        }
        return nullptr;
    }
};

void WatchHelpKey() {
    static PaneHelpKey* filter = nullptr;
    // Without an application the pointer stays null, and the next pane constructed tries again.
    if (filter == nullptr && QCoreApplication::instance() != nullptr) {
        filter = new PaneHelpKey;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

}  // namespace

void iHelpProvider::SetHelpHandler(HelpHandler handler) { Handler() = std::move(handler); }

void iHelpProvider::AskApplicationHelp(int type, const kestrel::WideString& topic) {
    // Calling an empty std::function would throw, so without a handler the request is dropped.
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
    if (!GetHelpURL(url)) {
        AskApplicationHelp(GetHelpType(), GetHelpTopic());
    }
}
