// CWndTabs: the main frame's window tabs as the child frames report them.
#include "WndTabs.h"

#include <algorithm>

namespace {

CWndTabs* g_wndTabs = nullptr;

}  // namespace

void CWndTabs::Set(CWndTabs* tabs) { g_wndTabs = tabs; }

CWndTabs* CWndTabs::Get() { return g_wndTabs; }

const CWndTabs::Tab* CWndTabs::FindTab(const QWidget* window) const {
    for (const Tab& tab : m_tabs) {
        if (tab.window == window) {
            return &tab;
        }
    }
    return nullptr;
}

void CWndTabs::onMDICreate(const QWidget* window, const QString& text) {
    if (m_locked || window == nullptr || FindTab(window) != nullptr) {
        return;
    }
    m_tabs.push_back(Tab{window, text});
}

void CWndTabs::onMDIDestroy(const QWidget* window) {
    if (m_locked) {
        return;
    }
    std::erase_if(m_tabs, [window](const Tab& tab) { return tab.window == window; });
    if (m_selected == window) {
        m_selected = nullptr;
    }
}

void CWndTabs::onMDIActivate(const QWidget* window, const QString& text) {
    if (m_locked || window == nullptr) {
        return;
    }
    onMDICreate(window, text);
    m_selected = window;
}

void CWndTabs::onMDIUpdateFrameTitle(const QWidget* window, const QString& text) {
    if (m_locked) {
        return;
    }
    for (Tab& tab : m_tabs) {
        if (tab.window == window) {
            tab.text = text;
        }
    }
}
