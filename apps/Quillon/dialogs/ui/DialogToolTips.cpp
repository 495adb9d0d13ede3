// The dialog tips' watcher: each control's tip request answered with the dialog's width and time.
#include "dialogs/ui/DialogToolTips.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

namespace dialogtips {

namespace {

// The tip window that QToolTip shows, made to wrap at the dialogs' width.
void wrapShownDialogTip() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(top);
        if (label != nullptr && top->objectName() == QLatin1String("qtooltip_label")) {
            label->setWordWrap(true);
            label->setMaximumWidth(kTipWidth);
            label->adjustSize();
        }
    }
}

class DialogTipWatcher : public QObject {
public:
    explicit DialogTipWatcher(QWidget& dialog) : QObject(&dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) {
            return false;
        }
        auto* control = static_cast<QWidget*>(watched);
        const QString tip = control->toolTip();
        // A control without a tip of its own is left to the toolkit (a table's cell tips).
        if (tip.isEmpty()) {
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), tip, control, QRect(), kTipShownMs);
        wrapShownDialogTip();
        return true;
    }
};

}  // namespace

void Enable(QWidget& dialog) {
    auto* watcher = new DialogTipWatcher(dialog);
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        control->setToolTipDuration(kTipShownMs);
        control->installEventFilter(watcher);
    }
}

}  // namespace dialogtips
