// CWyvNetHtmlDoc and its views: documents of the designer's HTML pages.
#include "browser/ui/WyvNetHtmlDoc.h"

#include <QtGui/QResizeEvent>

#include "browser/ui/WelcomePageWnd.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

// Each page lives in a view that is built around a window factory. The view calls the factory at
// its first update, then passes its size and keyboard focus on to the window it got. The welcome
// view supplies a factory for its own page and forwards refreshes to it. Closing the document goes
// the other way, from its views up to the frames that hold them.
appframe::View* CWyvNetHtmlDoc::GetView() const {
    appframe::View* view = nullptr;
    kestrel::guardedCatch(u"CWyvNetHtmlDoc", u"GetView", [&] {
        view = views().empty() ? nullptr : views().front();
    });
    return view;
}

void CWyvNetHtmlDoc::OnCloseDocument() {
    // Closing the last frame destroys the document, so the frames are gathered first.
    std::vector<appframe::ChildFrame*> frames;
    for (appframe::View* view : views()) {
        if (auto* frame = qobject_cast<appframe::ChildFrame*>(view->parentWidget())) {
            frames.push_back(frame);
        }
    }
    for (appframe::ChildFrame* frame : frames) {
        frame->close();
    }
}

CWyvNetHtmlViewBase::CWyvNetHtmlViewBase(WindowFactory factory) : m_factory(std::move(factory)) {}

CWyvNetHtmlViewBase::~CWyvNetHtmlViewBase() = default;

void CWyvNetHtmlViewBase::onInitialUpdate() {
    if (!m_factory) {
        return;
    }
    // The result is held in a QPointer, which turns null by itself if the window is destroyed
    // before the view. The resize and focus handlers therefore test it on each event.
    m_window = m_factory(this);
    if (m_window == nullptr) {
        kestrel::Exception::warn(u"CWyvNetHtmlViewBase::OnInitialUpdate: Unable to create CBaseHtmlWnd* from runtime class");
        return;
    }
    m_window->setGeometry(rect());
    m_window->show();
}

void CWyvNetHtmlViewBase::resizeEvent(QResizeEvent* event) {
    appframe::View::resizeEvent(event);
    if (m_window != nullptr) {
        m_window->setGeometry(0, 0, event->size().width(), event->size().height());
    }
}

void CWyvNetHtmlViewBase::focusInEvent(QFocusEvent* event) {
    appframe::View::focusInEvent(event);
    if (m_window != nullptr) {
        m_window->setFocus();
    }
}

CWelcomePageView::CWelcomePageView()
    : CWyvNetHtmlViewBase([](QWidget* parent) -> QWidget* { return new CWelcomePageWnd(parent); }) {}

void CWelcomePageView::OnUpdateWelcomePage(bool recentOnly) {
    kestrel::guardedCatch(u"CWelcomePageView", u"OnUpdateWelcomePage", [&] {
        // The cast gives null until the first update has made the window, so a refresh that comes
        // earlier is dropped.
        if (auto* window = dynamic_cast<CWelcomePageWnd*>(GetHtmlWindow())) {
            window->OnUpdateWelcomePage(recentOnly);
        }
    });
}

CChildHtmlFrame::CChildHtmlFrame() = default;
