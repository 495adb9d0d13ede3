// CWyvNetHtmlDoc, CWyvNetHtmlViewBase, CWelcomePageView and CChildHtmlFrame: the designer's HTML
// pages ("Welcome", "Search") as documents of their own among the protocol windows.
#pragma once

#include <functional>

#include <QtCore/QPointer>

#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "kestrel/BaseString.h"

// The document of a page: it holds no diagram, only the name of its tab's icon.
class CWyvNetHtmlDoc : public appframe::Document {
    Q_OBJECT

public:
    bool IsEmpty() const { return true; }
    const kestrel::WideString& GetIconName() const { return m_iconName; }
    void SetIconName(const char16_t* name) { m_iconName = name != nullptr ? name : u""; }
    // The first view, or null.
    appframe::View* GetView() const;
    // Closes the frames of its views, which destroys the document.
    void OnCloseDocument();

private:
    kestrel::WideString m_iconName;
};

// The view of a page: makes the page's window at its first update and keeps it the view's size.
class CWyvNetHtmlViewBase : public appframe::View {
    Q_OBJECT

public:
    using WindowFactory = std::function<QWidget*(QWidget* parent)>;
    // Without a factory the view stays empty.
    explicit CWyvNetHtmlViewBase(WindowFactory factory = {});
    ~CWyvNetHtmlViewBase() override;

    QWidget* GetHtmlWindow() const { return m_window; }
    const kestrel::WideString& GetPageHelp() const { return m_pageHelp; }
    void SetPageHelp(const char16_t* text) { m_pageHelp = text != nullptr ? text : u""; }

    void onInitialUpdate() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    WindowFactory m_factory;
    QPointer<QWidget> m_window;
    kestrel::WideString m_pageHelp;
};

// The view of the welcome page; a refresh (message 32887) goes on to its window.
class CWelcomePageView : public CWyvNetHtmlViewBase {
    Q_OBJECT

public:
    CWelcomePageView();
    // Non-zero flag: only the recent protocols; zero: the page again. Failures are logged only.
    void OnUpdateWelcomePage(bool recentOnly);
};

// The child frame of the pages: maximised when no other child is shown or the active one is.
// A page's frame: while it is the active window there is no current node, so the parameter panes
// show none.
class CChildHtmlFrame : public appframe::ChildFrame {
    Q_OBJECT

public:
    // A page's window has no current node: the main frame clears the parameter panes' node when
    // one of these becomes the active window.
    CChildHtmlFrame();
};
