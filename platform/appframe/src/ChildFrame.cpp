// appframe::ChildFrame: the window of one view inside the multi-document area.
#include "appframe/ChildFrame.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QMenu>

#include "appframe/Document.h"

namespace appframe {

ChildFrame::ChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The keys that close a frame belong to its main window's command, which asks the document:
    // the items of the frame's own menu keep no key, so that no key runs two things in the window
    // (Qt would run neither).
    QList<QAction*> items = actions();
    if (systemMenu() != nullptr) {
        items += systemMenu()->actions();
    }
    for (QAction* item : items) {
        item->setShortcuts({});
    }
}

// The view goes with the frame's widgets, after this body: what its going away changes in the
// document (an edit it ends) must not reach a frame that is no longer one.
ChildFrame::~ChildFrame() { disconnect(m_titleFollower); }

void ChildFrame::setView(View* view) {
    m_view = view;
    setWidget(view);
    if (Document* doc = document()) {
        m_titleFollower = connect(doc, &Document::titleChanged, this, [this] { followTitle(); });
    }
    followTitle();
}

Document* ChildFrame::document() const { return m_view == nullptr ? nullptr : m_view->document(); }

void ChildFrame::closeEvent(QCloseEvent* event) {
    Document* doc = document();
    if (doc != nullptr && doc->views().size() == 1 && !doc->canCloseFrame()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void ChildFrame::followTitle() {
    const Document* doc = document();
    setWindowTitle(doc == nullptr ? QString() : doc->title());
    Q_EMIT tabLabelChanged();
}

}  // namespace appframe
