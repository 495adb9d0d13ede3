// CWndTabs: the main frame's window tabs as the designer's child frames report them: one tab per
// frame with its title, and the selected one.
#pragma once

#include <vector>

#include <QtCore/QString>

class QWidget;

// The frames report their four moments (created, destroyed, activated, retitled); while the bar
// is locked every report is ignored. A frame activated without a tab gets one first. Used on the
// UI thread only.
class CWndTabs {
public:
    struct Tab {
        const QWidget* window = nullptr;
        QString text;
    };

    void onMDICreate(const QWidget* window, const QString& text);
    void onMDIDestroy(const QWidget* window);
    void onMDIActivate(const QWidget* window, const QString& text);
    void onMDIUpdateFrameTitle(const QWidget* window, const QString& text);

    void SetLocked(bool locked) { m_locked = locked; }
    const std::vector<Tab>& GetTabs() const { return m_tabs; }
    // The selected tab's window, or null.
    const QWidget* GetSelected() const { return m_selected; }
    // The tab of a window, or null.
    const Tab* FindTab(const QWidget* window) const;

    // The process-wide bar the frames report to (null: they report to none); its owner keeps it
    // alive while it is set.
    static void Set(CWndTabs* tabs);
    static CWndTabs* Get();

private:
    std::vector<Tab> m_tabs;
    const QWidget* m_selected = nullptr;
    bool m_locked = false;
};
