// iWyvNetCaptionPane and CPlaceholderPane: captioned program panes.
#include "frame/ui/WyvNetCaptionPane.h"

#include "core/ui/PaneMessages.h"

#include <QtWidgets/QDockWidget>

#include "nodes/ui/LinkNode.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"


iWyvNetCaptionPane::iWyvNetCaptionPane(int id, int defaultTabId, kestrel::WideString helpTopic)
    : iWyvNetPane(id, defaultTabId, std::move(helpTopic)) {}

kestrel::WideString iWyvNetCaptionPane::GetTitle() const {
    return appframe::toWideString(m_windowText);
}

void iWyvNetCaptionPane::SetTitle(const char16_t* text) {
    kestrel::guarded(u"iWyvNetCaptionPane", u"SetTitle", [&] {
        // Null becomes an empty text, which SetCaption later takes as a sign that no caption has
        // been shown yet.
        m_windowText = text == nullptr ? QString() : QString::fromUtf16(text);
        OnSetText();
    });
}

void iWyvNetCaptionPane::SetCaption(const char16_t* text) {
    kestrel::guarded(u"iWyvNetCaptionPane", u"SetCaption", [&] {
        m_paneName = text == nullptr ? u"" : text;
        // With no caption set yet the name is just stored, and the next SetTitle shows both.
        // Otherwise the dock is updated now; the caption itself keeps its old text, even if that
        // text contains the former pane name.
        if (!m_windowText.isEmpty()) {
            OnSetText();
        }
    });
}

void iWyvNetCaptionPane::SetPaneName(CLinkNode* node) {
    kestrel::guarded(u"iWyvNetCaptionPane", u"SetPaneName", [&] {
        if (node == nullptr) {
            // c_str() can be null here, so an empty text stands in for it.
            SetTitle(m_paneName.c_str() == nullptr ? u"" : m_paneName.c_str());
            return;
        }
        kestrel::WideString title;
        title.format(u"%ls - %ls", m_paneName.c_str() == nullptr ? u"" : m_paneName.c_str(), node->GetDisplayName().c_str());
        SetTitle(title.c_str());
    });
}

// The tab keeps the pane name; the caption above the pane shows the window text.
void iWyvNetCaptionPane::OnSetText() {
    QDockWidget* dock = GetDock();
    // Before the pane is docked there is nothing to update. The texts stay in the members until a
    // later SetTitle or SetCaption brings them out.
    if (dock == nullptr) {
        return;
    }
    const QString name = appframe::toQString(m_paneName);
    // The caption changes with each node while the name seldom does, so the dock is retitled just
    // when the name differs.
    if (dock->windowTitle() != name) {
        dock->setWindowTitle(name);
    }
    if (iPaneDock* frame = GetPaneDock()) {
        frame->SetPaneCaption(GetId(), m_windowText);
    }
}

// The class name is kept as a pointer, not copied, so its text has to outlive the pane.
CPlaceholderPane::CPlaceholderPane(int id, int defaultTabId, const char16_t* className, kestrel::WideString helpTopic)
    : iWyvNetCaptionPane(id, defaultTabId, std::move(helpTopic)), m_className(className) {
    // The id is formatted apart from the class name, so a percent sign in the name would not be
    // taken for a place marker. Class CSample with id 12 gives CSample12.
    setObjectName(QString::fromUtf16(className) + QStringLiteral("%1").arg(id));
    setMinimumSize(80, 60);
    setFocusPolicy(Qt::StrongFocus);
    // The messages the panes of these ids take once they come; until then the pane counts them.
    if (appframe::Application* application = appframe::Application::instance()) {
        application->dispatcher().onPost<PaneMessages::ConsoleUpdate>(this, [this](PaneMessages::ConsoleUpdate&) { ++m_consoleUpdates; });
        application->dispatcher().onPost<PaneMessages::ReloadOnNextUse>(this, [this](PaneMessages::ReloadOnNextUse&) { ++m_reloadRequests; });
    }
}
