// DialogUtils, the widgets' half: dialog sizes from their layouts, tool button icons.
#include "shell/ui/DialogWidgetUtils.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "appframe/ImageList.h"
#include "kestrelCore/CatchProtocol.h"

namespace DialogUtils {

QSize GetDialogTemplateSize(const QWidget* dialog) {
    if (dialog == nullptr) {
        return QSize(0, 0);
    }
    const QSize inner = dialog->layout() != nullptr ? dialog->layout()->totalSizeHint() : dialog->sizeHint();
    if (!inner.isValid()) {
        return QSize(0, 0);
    }
    // The frame and caption, as far as the window system has told them (none on an offscreen screen).
    const QSize frame = dialog->frameGeometry().size() - dialog->geometry().size();
    return inner + frame.expandedTo(QSize(0, 0));
}

void InitToolButtons(QAbstractButton* button, const appframe::ImageList& images, int index) {
    kestrel::guarded(u"DialogUtils", u"InitToolButtons", [&] {
        if (button == nullptr) {
            return;
        }
        button->setIcon(images.GetIcon(index));
        button->setIconSize(QSize(16, 16));
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            tool->setAutoRaise(true);
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setFlat(true);
        }
        button->update();
    });
}

}  // namespace DialogUtils
