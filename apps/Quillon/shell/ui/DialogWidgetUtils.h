// DialogUtils, the widgets' half: the size a dialog's layout asks for and the icons of tool buttons.
#pragma once

#include <QtCore/QSize>

class QAbstractButton;
class QWidget;

namespace appframe {
class ImageList;
}

namespace DialogUtils {

// The outer size of the dialog as its layout lays it out: the layout's size hint (the dialog's own
// without a layout) plus the window frame. Dialogs are built in code, so the layout takes the place
// of a dialog template; 0 x 0 for null or a dialog that asks for no size.
QSize GetDialogTemplateSize(const QWidget* dialog);

// Gives the button the 16 x 16 icon of the list's image and the flat look of toolbar buttons (raised
// only under the mouse); nothing for a null button. Failures pass on with "DialogUtils".
void InitToolButtons(QAbstractButton* button, const appframe::ImageList& images, int index);

}  // namespace DialogUtils
