// CHtmlPane and CHtmlPaneWnd: a program pane that shows one HTML window, and the HTML window class
// meant for such panes, which knows its pane.
#pragma once

#include <functional>

#include "browser/ui/BaseHtmlWnd.h"
#include "frame/ui/WyvNetCaptionPane.h"

class CHtmlPane;

// The window's pane is read and set on the UI thread only, as every widget is.
class CHtmlPaneWnd : public CBaseHtmlWnd {
    Q_OBJECT

public:
    explicit CHtmlPaneWnd(QWidget* parent = nullptr) : CBaseHtmlWnd(parent) {}

    virtual CHtmlPane* GetPane();
    virtual void SetPane(CHtmlPane* pane);

private:
    CHtmlPane* m_pane = nullptr;
};

// The window is made by the factory when the pane is created (OnCreate), fills the pane and takes
// the focus the pane gets; a CHtmlPaneWnd is told its pane, and forgets it when the pane goes.
class CHtmlPane : public iWyvNetCaptionPane {
    Q_OBJECT

public:
    using WindowFactory = std::function<CBaseHtmlWnd*(QWidget* parent)>;

    CHtmlPane(int id, WindowFactory factory, int defaultTabId, kestrel::WideString helpTopic);
    ~CHtmlPane() override;

    // Makes the window and its browser; false without a factory or when the factory makes none.
    bool OnCreate();
    CBaseHtmlWnd* GetHtmlWnd() const { return m_window; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    WindowFactory m_factory;
    CBaseHtmlWnd* m_window = nullptr;
};
