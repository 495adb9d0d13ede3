// grids::TabControl: pages under tabs with captions and icons, each tab enabled or not.
#pragma once

#include <vector>

#include <QtGui/QIcon>
#include <QtWidgets/QTabWidget>

namespace grids {

// A tab control holding one page (a view or any widget) per tab. A disabled tab stays visible,
// drawn dimmed, and neither a click nor the keyboard selects it. Used on the UI thread only.
class TabControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TabControl(QWidget* parent = nullptr);

    // The icons that the tabs' icon indexes name.
    void setIcons(std::vector<QIcon> icons);
    // Inserts a page under a tab with a caption and an icon index (-1 for none); answers its index.
    int insertTab(int index, QWidget* page, const QString& caption, int iconIndex = -1);
    int addTab(QWidget* page, const QString& caption, int iconIndex = -1);

    // Disabling the selected tab first selects the next enabled tab (wrapping to the first); when
    // there is none the tab stays enabled and the answer is false. An index outside the tabs gives
    // false.
    bool enableTab(int index, bool enable);
    bool isTabEnabled(int index) const;
    // The text colour of a disabled tab: the system's grey text.
    QColor disabledTabTextColor() const;
    // Selects an enabled tab; false for a disabled one or an index outside the tabs.
    bool selectTab(int index);
    // The next enabled tab from start (start itself first), going forward or backward and
    // wrapping around; -1 when there is none.
    int findNextEnabledTab(int start, bool forward) const;

private:
    std::vector<QIcon> m_icons;
};

}  // namespace grids
