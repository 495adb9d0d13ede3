// favdrag: the favourites' drags as the designer's tree-element format, and their icons.
#include "frame/ui/FavoriteDrag.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "document/model/DragFormats.h"
#include "shell/model/DragItemRegistry.h"
#include "appframe/ImageList.h"
#include "appframe/Text.h"

namespace {

// Carries a favourite through a drag as a short token instead of the record itself. Run registers
// the record in the drag item table, puts the token into the drag data and releases it once the
// drag has ended; DroppedRecord turns the token back into a record while it is still registered.
// The icons come from a source function kept here, which IconOf asks anew at each call.
std::function<const appframe::ImageList*()>& imageSource() {
    static std::function<const appframe::ImageList*()> source;
    return source;
}
// A token is a short text; anything longer is not ours.
constexpr int kMaxTokenBytes = 64;

QString treeElementType() { return appframe::toQString(dragformats::TreeElementType()); }

// The drag picture: the icon at 16 and the text in grey at 36 on white, 52 wider than the text.
QPixmap dragPicture(const QWidget& source, int imageIndex, const QString& text) {
    const QFontMetrics metrics(source.font());
    // For text 100 wide the picture is 152: icon from 16 to 32, text from 36 to 136, 16 left over.
    // The height never drops below the icon's 16.
    QPixmap picture(metrics.horizontalAdvance(text) + 52, std::max(16, metrics.height() + 4));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    favdrag::IconOf(imageIndex).paint(&painter, QRect(16, (picture.height() - 16) / 2, 16, 16));
    painter.setPen(source.palette().color(QPalette::Disabled, QPalette::Text));
    painter.setFont(source.font());
    painter.drawText(QRect(36, 0, picture.width() - 36, picture.height()), Qt::AlignVCenter, text);
    return picture;
}

}  // namespace

namespace favdrag {

void SetImages(std::function<const appframe::ImageList*()> images) { imageSource() = std::move(images); }

QIcon IconOf(int imageIndex) {
    const appframe::ImageList* images = imageSource() ? imageSource()() : nullptr;
    if (images == nullptr || imageIndex < 0 || imageIndex >= images->GetImageCount()) {
        return QIcon();
    }
    return images->GetIcon(imageIndex);
}

Qt::DropAction Run(QWidget* source, ComponentDefStruct record, const QString& text) {
    // The record was passed by value, so the mark reaches the drop target but not the caller's
    // record.
    record.fromFavourites = 1;
    const kestrel::WideString token = CDragItemRegistry::Instance().Register({record});
    auto* data = new QMimeData;
    data->setData(treeElementType(), appframe::toQString(token).toUtf8());
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->setPixmap(dragPicture(*source, record.imageIndex, text));
    drag->setHotSpot(QPoint(0, 0));
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction);
    // exec blocks until the drag ends, so the token stays valid throughout the drop and is
    // released only here.
    CDragItemRegistry::Instance().Release(token);
    return done;
}

bool DroppedRecord(const QMimeData& data, ComponentDefStruct& record) {
    const QString type = treeElementType();
    if (!data.hasFormat(type)) {
        return false;
    }
    const QByteArray bytes = data.data(type);
    if (bytes.size() > kMaxTokenBytes) {
        return false;
    }
    const std::vector<ComponentDefStruct>* records =
        CDragItemRegistry::Instance().Find(appframe::toWideString(QString::fromUtf8(bytes)));
    if (records == nullptr || records->empty()) {
        return false;
    }
    // Copied out because the table's entry goes away when Run releases the token.
    record = records->front();
    return true;
}

}  // namespace favdrag
