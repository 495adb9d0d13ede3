// CMainFrame::Find: the main window for the parts that are reached without one at hand.
#include <QtWidgets/QApplication>

#include "frame/ui/MainFramePrivate.h"

CMainFrame* CMainFrame::Find() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* frame = dynamic_cast<CMainFrame*>(widget)) {
            return frame;
        }
    }
    return nullptr;
}
