// CDisableTabCtrl: disabled tabs, the leave check and the keys of the define-parameter tab strip.
#include "definitions/ui/DisableTabCtrl.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

#include "definitions/model/DisableTabRules.h"
#include "definitions/ui/PropSheetResize.h"

// Keeps the positions of the disabled tabs and guards the selection changes made by key, click or
// EnableTab. Arrow keys go through SelectTab, which asks AllowLeavePage and then lets SetCurSel
// redirect the request past disabled tabs; a click makes both checks itself and goes only to the
// tab hit. m_disabled holds indexes, not tabs, so inserting or removing a tab later would shift
// what its entries mean.
CDisableTabCtrl::CDisableTabCtrl(QWidget* parent) : QTabBar(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

bool CDisableTabCtrl::IsTabEnabled(int index) const {
    if (index < 0 || index >= count()) {
        return false;
    }
    return std::find(m_disabled.begin(), m_disabled.end(), index) == m_disabled.end();
}

int CDisableTabCtrl::FindNextEnabledTab(int start, bool forward) const {
    return tabrules::FindNextEnabledTab(count(), [this](int index) { return IsTabEnabled(index); }, start, forward);
}

bool CDisableTabCtrl::EnableTab(int index, bool enable) {
    if (index < 0 || index >= count()) {
        return false;
    }
    if (IsTabEnabled(index) == enable) {
        return true;
    }
    if (enable) {
        m_disabled.erase(std::remove(m_disabled.begin(), m_disabled.end(), index), m_disabled.end());
    } else {
        if (index == currentIndex()) {
            // The search starts at the right-hand neighbour and wraps: with three tabs and tab 2
            // selected it starts at 0. The tab is not in m_disabled yet, so the search can come
            // back to it, which means that no other tab is enabled.
            const int next = FindNextEnabledTab(index + 1 >= count() ? 0 : index + 1, true);
            if (next < 0 || next == index) {
                return false;
            }
            SelectTab(next);
            // SelectTab returns nothing, so an unchanged selection is the sign that the page
            // refused to be left.
            if (currentIndex() == index) {
                return false;
            }
        }
        m_disabled.push_back(index);
    }
    setTabEnabled(index, enable);
    return true;
}

bool CDisableTabCtrl::AllowLeavePage() const {
    auto* sheet = qobject_cast<CPropSheetResize*>(parentWidget());
    if (sheet == nullptr) {
        return true;
    }
    CQN_PropertyPage* page = sheet->GetActivePage();
    return page == nullptr || page->OnKillActive();
}

// Makes no leave check of its own; SelectTab does that first. A negative target leaves the
// selection where it is.
int CDisableTabCtrl::SetCurSel(int index) {
    const int target =
        tabrules::RedirectSelection(count(), [this](int tab) { return IsTabEnabled(tab); }, currentIndex(), index);
    if (target >= 0) {
        setCurrentIndex(target);
    }
    return target;
}

void CDisableTabCtrl::SelectTab(int index) {
    if (index < 0 || index >= count() || !AllowLeavePage()) {
        return;
    }
    SetCurSel(index);
}

// The base class is not called, because it would select the tab without asking the active page.
void CDisableTabCtrl::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Beside the tabs tabAt answers -1, which IsTabEnabled rejects as out of range.
    const int tab = tabAt(event->position().toPoint());
    // A disabled tab and the empty strip beside the tabs change nothing.
    if (!IsTabEnabled(tab) || tab == currentIndex()) {
        return;
    }
    if (AllowLeavePage()) {
        setCurrentIndex(tab);
    }
}

void CDisableTabCtrl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void CDisableTabCtrl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        SelectTab(tabrules::ArrowTarget(count(), currentIndex(), true));
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        SelectTab(tabrules::ArrowTarget(count(), currentIndex(), false));
        event->accept();
        return;
    default:
        QTabBar::keyPressEvent(event);
    }
}

// Swallowed, since QTabBar would change the tab on a wheel turn without the leave check.
void CDisableTabCtrl::wheelEvent(QWheelEvent* event) { event->accept(); }
