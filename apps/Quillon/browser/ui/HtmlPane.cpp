// CHtmlPane and CHtmlPaneWnd: HTML windows in program panes.
#include "browser/ui/HtmlPane.h"

#include <QtGui/QResizeEvent>

#include "kestrelCore/CatchProtocol.h"

// Hosts one factory-made HTML window in a pane and keeps the window's back pointer, geometry and
// focus in step with the pane. OnCreate makes the window, tells it its pane, sizes and shows it,
// and only then calls Create; before that, resize and focus events do just the base class's part.
// The destructor clears the back pointer before it deletes the window, so the window cannot reach
// a half-destroyed pane through GetPane.
CHtmlPane* CHtmlPaneWnd::GetPane() { return m_pane; }

void CHtmlPaneWnd::SetPane(CHtmlPane* pane) { m_pane = pane; }

CHtmlPane::CHtmlPane(int id, WindowFactory factory, int defaultTabId, kestrel::WideString helpTopic)
    : iWyvNetCaptionPane(id, defaultTabId, std::move(helpTopic)), m_factory(std::move(factory)) {
    setFocusPolicy(Qt::StrongFocus);
}

CHtmlPane::~CHtmlPane() {
    kestrel::guardedDestructor(u"CHtmlPane", [this] {
        if (auto* window = dynamic_cast<CHtmlPaneWnd*>(m_window)) {
            window->SetPane(nullptr);
        }
        delete m_window;
        m_window = nullptr;
    });
}

bool CHtmlPane::OnCreate() {
    return kestrel::guarded(u"CHtmlPane", u"OnCreate", [this] {
        // A repeated call keeps the existing window and reports success, without asking the
        // factory again.
        if (m_window != nullptr) {
            return true;
        }
        if (!m_factory) {
            return false;
        }
        m_window = m_factory(this);
        if (m_window == nullptr) {
            return false;
        }
        if (auto* window = dynamic_cast<CHtmlPaneWnd*>(m_window)) {
            window->SetPane(this);
        }
        m_window->setGeometry(rect());
        m_window->show();
        m_window->Create();
        return true;
    });
}

void CHtmlPane::resizeEvent(QResizeEvent* event) {
    iWyvNetCaptionPane::resizeEvent(event);
    if (m_window != nullptr) {
        m_window->setGeometry(0, 0, event->size().width(), event->size().height());
    }
}

void CHtmlPane::focusInEvent(QFocusEvent* event) {
    iWyvNetCaptionPane::focusInEvent(event);
    kestrel::guardedCatch(u"CHtmlPane", u"OnSetFocus", [this] {
        if (m_window != nullptr) {
            m_window->setFocus();
        }
    });
}
