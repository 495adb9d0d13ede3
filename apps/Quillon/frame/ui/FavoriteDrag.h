// favdrag: the favourites' drags as the designer's tree-element format, and their icons.
#pragma once

#include <functional>

#include <QtGui/QIcon>
#include <QtCore/QString>

#include "connection/model/ComponentDefStruct.h"

class QMimeData;
class QWidget;
namespace appframe {
class ImageList;
}

namespace favdrag {

// Where the application's component images are (they are made after the window, and may be
// made again); empty, or answering null, shows none.
void SetImages(std::function<const appframe::ImageList*()> images);
QIcon IconOf(int imageIndex);

// Drags the record out of the favourites (marked so), offered as an in-process tree element: the
// drag data carries only a token of the drag item table. Returns when the drop or cancel ended it.
Qt::DropAction Run(QWidget* source, ComponentDefStruct record, const QString& text);
// The record a drag of the tree-element format carries; false for none, an unknown token or
// another process's drag.
bool DroppedRecord(const QMimeData& data, ComponentDefStruct& record);

}  // namespace favdrag
