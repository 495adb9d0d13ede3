// CPropSheetResize: pages under tabs and the notice of a changed tab.
#include "definitions/ui/PropSheetResize.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QTabBar>

CPropSheetResize::CPropSheetResize(QWidget* parent, QTabBar* tabBar) : QTabWidget(parent) {
    if (tabBar != nullptr) {
        setTabBar(tabBar);
    }
    connect(this, &QTabWidget::currentChanged, this, &CPropSheetResize::onCurrentChanged);
}

int CPropSheetResize::AddPage(CQN_PropertyPage* page, const QString& caption) { return addTab(page, caption); }

CQN_PropertyPage* CPropSheetResize::GetPage(int index) const { return qobject_cast<CQN_PropertyPage*>(widget(index)); }

CQN_PropertyPage* CPropSheetResize::GetActivePage() const { return GetPage(currentIndex()); }

void CPropSheetResize::onCurrentChanged(int index) {
    // Posted: the owner hears of the change once the new page is shown at its size.
    QPointer<CPropSheetResize> self(this);
    QTimer::singleShot(0, this, [self, index] {
        if (self == nullptr || self->currentIndex() != index) {
            return;
        }
        if (CQN_PropertyPage* page = self->GetPage(index)) {
            if (QWidget* control = page->MainControl()) {
                control->setFocus(Qt::TabFocusReason);
            }
        }
        Q_EMIT self->pageActivated(index);
    });
}
