// The server file dialog's widget side: anchored child windows, the light static control and the
// dialog's toolbar.
#include "serverfiles/ui/SFDWidgets.h"

#include "dialogs/ui/ToolIcons.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>

namespace {

SFDRect toRect(const QRect& rect) {
    SFDRect out;
    out.left = rect.left();
    out.top = rect.top();
    out.right = rect.left() + rect.width();
    out.bottom = rect.top() + rect.height();
    return out;
}

// The images of toolbar 129 are the style's own file-dialog images.
QIcon buttonIcon(int index) {
    static const QStyle::StandardPixmap kImages[] = {
        QStyle::SP_FileDialogToParent, QStyle::SP_TrashIcon,         QStyle::SP_FileDialogNewFolder,
        QStyle::SP_FileLinkIcon,       QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView};
    return QApplication::style()->standardIcon(kImages[index]);
}

}  // namespace

// The toolbar's own tips, and for the buttons without one the dialog's; a button that the dialog
// also runs from a key names it.
const SFDToolbarButton kSFDToolbarButtons[6] = {
    {32765, u"Up One Level", u"Backspace"},
    {32766, u"Delete File or Folder", u"Del"},
    {32767, u"Create new folder", nullptr},
    {33623, u"Create new shortcut", nullptr},
    {32769, u"List", nullptr},
    {32771, u"Details", nullptr},
};

SFDRect CSFDWidgetWindow::ScreenRect() const {
    const QWidget* parent = m_widget->parentWidget();
    return toRect(QRect(parent->mapToGlobal(m_widget->geometry().topLeft()), m_widget->size()));
}

SFDRect CSFDWidgetWindow::ParentClientScreenRect() const {
    const QWidget* parent = m_widget->parentWidget();
    return toRect(QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()));
}

SFDRect CSFDWidgetWindow::ParentClientRect() const { return toRect(m_widget->parentWidget()->rect()); }

void CSFDWidgetWindow::MoveTo(const SFDRect& rect) {
    m_widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_widget->repaint();
}

CSFDColorStatic::CSFDColorStatic(QWidget* parent)
    : QLabel(parent), m_background(palette().color(QPalette::Light)), m_textColour(Qt::black), m_window(this) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_background);
    colours.setColor(QPalette::WindowText, m_textColour);
    setPalette(colours);
    setAutoFillBackground(true);
}

bool CreateSFDToolBar(QToolBar*& bar, QWidget* dialog, int x, int y, int height) {
    bar = nullptr;
    if (dialog == nullptr) {
        return false;
    }
    bar = new QToolBar(dialog);
    bar->setObjectName(QStringLiteral("SFDToolBar%1").arg(kSFDToolbarId));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Flat and transparent: the dialog's own background shows through.
    bar->setAutoFillBackground(false);
    bar->setAttribute(Qt::WA_TranslucentBackground);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int i = 0; i < 6; ++i) {
        const SFDToolbarButton& button = kSFDToolbarButtons[i];
        QAction* action = bar->addAction(buttonIcon(i), QString::fromUtf16(button.title));
        action->setData(button.command);
        action->setToolTip(toolicons::TipWithKeys(QString::fromUtf16(button.title),
                                                  QKeySequence(QString::fromUtf16(button.keys != nullptr ? button.keys : u""))));
        // In the dialog's tab order, so that the keyboard reaches the buttons that have no key.
        bar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
    }
    bar->setGeometry(x, y, kSFDToolbarWidth, height);
    bar->show();
    bar->repaint();
    return true;
}
