// toolicons: the icons and tooltips of the designer's small tool buttons (the script editor's and
// the definition editor's rows): the desktop's icon theme first, the program's own images after.
#pragma once

#include <QtGui/QIcon>
#include <QtGui/QKeySequence>
#include <QtCore/QString>

class QToolButton;

namespace toolicons {

// The image at the index of a strip of 16 x 16 images with their own transparency (a resource
// such as ":/quillon/bitmaps/704.png"), as an icon; a null icon outside the strip.
QIcon StripIcon(const QString& strip, int index);
// The icon of the desktop's theme with that name (the freedesktop names: "edit-cut"), else the
// strip's image; with no name, the strip's image.
QIcon ToolIcon(const char* themeName, const QString& strip, int index);
// The tooltip of a button that has keys, as the desktop writes it: "Cut (Ctrl+X)"; the tip alone
// without keys.
QString TipWithKeys(const QString& tip, const QKeySequence& keys);
// The button shows the icon alone at 16 x 16; its text stays its accessible name, unless it has
// one of its own.
void ShowIcon(QToolButton& button, const QIcon& icon);

}  // namespace toolicons
