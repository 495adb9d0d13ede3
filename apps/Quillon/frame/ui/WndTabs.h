// CWndTabs: the main frame's window tab bar: one tab per top-level child frame, the windows of a
// protocol's subprotocols gathered under their protocol's tab, kept in step with the frames'
// notices (created, destroyed, activated, retitled).
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QMdiArea>

#include "core/ui/WindowTabs.h"
#include "frame/model/TaskBarModel.h"

class CTaskBarCtrl;
class QWidget;

// The tabs live in a CTaskBarModel; the painted strip (CTaskBarCtrl) shows them once Create has
// made it. While shutting down (SetLocked) every notice is ignored. When the last tab goes and a
// new protocol is wanted, the empty handler runs (the frame's File New). Used on the UI thread only.
class CWndTabs : public iWindowTabs {
public:
    struct Tab {
        const QWidget* window = nullptr;
        QString text;
    };

    CWndTabs();
    ~CWndTabs() override;

    // Makes the strip as a child of parent, over the area whose windows it activates. The area's
    // own tabs follow the strip's order from now on, and only the strip moves tabs.
    CTaskBarCtrl* Create(QWidget* parent, QMdiArea* area);
    CTaskBarCtrl* GetTaskBar() const { return m_taskBar; }
    CTaskBarModel& GetModel() { return m_model; }

    void onMDICreate(const QWidget* window, const QString& text) override;
    void onMDIDestroy(const QWidget* window) override;
    void onMDIActivate(const QWidget* window, const QString& text) override;
    void onMDIUpdateFrameTitle(const QWidget* window, const QString& text) override;
    // Gathers subprotocol windows under their protocol's tab.
    void UpdateTabs() override;
    // Takes the window's tab away and files it again (alone or under its protocol).
    void RefileWindow(const QWidget* window, const QString& text);
    // Moves a tab as the strip's MoveItem does (behind the tab at to when it lay before it).
    void MoveItem(int from, int to);
    // Moves the second window's tab right behind the first's.
    void SetWindowsAdjacent(const QWidget* first, const QWidget* second) override;
    // The child frame of a protocol document (CChildFrame::FrameOfDocument), and the HTML pages'
    // tabs (CHtmlTabsHelper).
    appframe::ChildFrame* ChildFrameOf(appframe::Document* document) override;
    int GetHtmlPagePosition(const char16_t* name) override;
    appframe::Document* GetHtmlPage(const char16_t* name) override;
    void SetHtmlPagePosition(const char16_t* name, int position, bool activate) override;

    void SetLocked(bool locked) { m_locked = locked; }
    void SetShuttingDown() { m_locked = true; }
    void SetNewProtocolWhenEmpty(bool open) { m_newProtocolWhenEmpty = open; }
    bool GetNewProtocolWhenEmpty() const { return m_newProtocolWhenEmpty; }
    void SetEmptyHandler(std::function<void()> handler) { m_emptyHandler = std::move(handler); }
    // The active child frame, as the grouping reads it (none: no selection follows).
    void SetActiveWindowSource(std::function<const QWidget*()> source) { m_activeWindow = std::move(source); }

    // The tabs (members not included) in order.
    const std::vector<Tab>& GetTabs() const { return m_tabs; }
    // The selected tab's window, or null.
    const QWidget* GetSelected() const;
    // The tab of a window, or null.
    const Tab* FindTab(const QWidget* window) const;

    // The process-wide bar the frames report to (null: they report to none), also the window tabs
    // the other windows reach (iWindowTabs); its owner keeps it alive while it is set.
    static void Set(CWndTabs* tabs);
    static CWndTabs* Get();

private:
    void Changed();
    void OrderAreaTabs();
    void AddWindowTab(const QWidget* window, const QString& text);
    const QWidget* GroupOwnerOf(const QWidget* window) const;

    CTaskBarModel m_model;
    CTaskBarCtrl* m_taskBar = nullptr;
    QPointer<QMdiArea> m_area;
    std::vector<Tab> m_tabs;
    bool m_locked = false;
    bool m_newProtocolWhenEmpty = true;
    std::function<void()> m_emptyHandler;
    std::function<const QWidget*()> m_activeWindow;
};
