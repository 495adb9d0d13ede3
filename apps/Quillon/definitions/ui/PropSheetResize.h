// CPropSheetResize: the tabbed sheet of property pages inside an owner dialog.
#pragma once

#include <QtWidgets/QTabWidget>

#include "definitions/ui/QNPropertyPage.h"

class QTabBar;

// Pages fill the tab area as the owner resizes the sheet. The sheet has no OK or Apply of its own:
// the owner reads the pages back. A tab bar supplied by the owner replaces the sheet's own (the
// sheet's window then holds it). A change of tab reaches the owner, after the change, as
// pageActivated with the new page's index; the page's main control then takes the focus.
class CPropSheetResize : public QTabWidget {
    Q_OBJECT

public:
    explicit CPropSheetResize(QWidget* parent, QTabBar* tabBar = nullptr);

    // Every page is a CQN_PropertyPage; answers its index.
    int AddPage(CQN_PropertyPage* page, const QString& caption);
    CQN_PropertyPage* GetPage(int index) const;
    CQN_PropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return currentIndex(); }
    // The tab bar in use: the owner's or the sheet's own.
    QTabBar* GetTabCtrl() const { return tabBar(); }

Q_SIGNALS:
    void pageActivated(int index);

private:
    void onCurrentChanged(int index);
};
