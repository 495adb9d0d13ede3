// grids::TabControl: pages under tabs with captions and icons, each tab enabled or not.
#include "grids/TabControl.h"

#include <QtWidgets/QTabBar>

namespace grids {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {}

// Tabs already inserted keep their icons, since insertTab looks into this list only at the moment
// of insertion.
void TabControl::setIcons(std::vector<QIcon> icons) { m_icons = std::move(icons); }

int TabControl::insertTab(int index, QWidget* page, const QString& caption, int iconIndex) {
    const bool hasIcon = iconIndex >= 0 && iconIndex < static_cast<int>(m_icons.size());
    return QTabWidget::insertTab(index, page, hasIcon ? m_icons[static_cast<std::size_t>(iconIndex)] : QIcon(), caption);
}

int TabControl::addTab(QWidget* page, const QString& caption, int iconIndex) { return insertTab(count(), page, caption, iconIndex); }

bool TabControl::enableTab(int index, bool enable) {
    if (index < 0 || index >= count()) {
        return false;
    }
    if (isTabEnabled(index) == enable) {
        return true;
    }
    if (!enable && index == currentIndex()) {
        // The search starts behind this tab and wraps: with three tabs, disabling the current tab
        // 2 tries 0, then 1, then 2 itself.
        const int next = findNextEnabledTab(index + 1 < count() ? index + 1 : 0, true);
        // Arriving at the same tab means no other one is enabled, so the call fails and the tab
        // stays enabled.
        if (next < 0 || next == index) {
            return false;
        }
        setCurrentIndex(next);
    }
    setTabEnabled(index, enable);
    // An invalid colour gives an enabled tab its style's own again.
    tabBar()->setTabTextColor(index, enable ? QColor() : disabledTabTextColor());
    return true;
}

QColor TabControl::disabledTabTextColor() const { return palette().color(QPalette::Disabled, QPalette::WindowText); }

bool TabControl::isTabEnabled(int index) const { return index >= 0 && index < count() && QTabWidget::isTabEnabled(index); }

bool TabControl::selectTab(int index) {
    // This is also false for an index out of range, so one check covers both cases.
    if (!isTabEnabled(index)) {
        return false;
    }
    setCurrentIndex(index);
    return true;
}

// The start tab itself is tried first, so a caller who wants a different tab has to start beside
// it.
int TabControl::findNextEnabledTab(int start, bool forward) const {
    const int tabs = count();
    if (start < 0 || start >= tabs) {
        return -1;
    }
    for (int step = 0; step < tabs; ++step) {
        // Adding the count keeps the backward index from going negative: from 1 with four tabs the
        // order is 1, 0, 3, 2.
        const int index = forward ? (start + step) % tabs : (start - step + tabs) % tabs;
        if (isTabEnabled(index)) {
            return index;
        }
    }
    return -1;
}

}  // namespace grids
