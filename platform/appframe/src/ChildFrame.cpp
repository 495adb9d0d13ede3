// appframe::ChildFrame: the window of one view inside the multi-document area.
#include "appframe/ChildFrame.h"

#include <QtGui/QCloseEvent>

#include "appframe/Document.h"

namespace appframe {

ChildFrame::ChildFrame(QWidget* parent) : QMdiSubWindow(parent) { setAttribute(Qt::WA_DeleteOnClose); }

ChildFrame::~ChildFrame() = default;

void ChildFrame::setView(View* view) {
    m_view = view;
    setWidget(view);
    if (Document* doc = document()) {
        connect(doc, &Document::titleChanged, this, [this] { followTitle(); });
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
}

}  // namespace appframe
