// CExplorerLoadingPictures: the shade and the busy picture of a pane that reads.
#include "explorer/ui/ExplorerLoadingPictures.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>

CExplorerLoadingPictures::CExplorerLoadingPictures(QWidget* parent)
    : QWidget(parent),
      m_shade(QStringLiteral(":/quillon/png/963.png")),
      m_centre(QStringLiteral(":/quillon/png/957.png")) {
    setObjectName(QStringLiteral("LoadingPicture33959"));
    // The pictures only show; clicks meant for the view wait for the reading to end.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

QRect CExplorerLoadingPictures::GetLoadingImagePosition(const QRect& area) {
    return QRect(area.left() + (area.width() - PictureSize) / 2, area.top() + (area.height() - PictureSize) / 2,
                 PictureSize, PictureSize);
}

void CExplorerLoadingPictures::ShowOver(const QRect& area) {
    setGeometry(area);
    raise();
    show();
    repaint();
}

void CExplorerLoadingPictures::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!m_shade.isNull()) {
        painter.drawPixmap(rect(), m_shade);
    }
    const QRect centre = GetLoadingImagePosition(rect());
    painter.fillRect(centre, QColor(0xCD, 0xCD, 0xCD));
    if (!m_centre.isNull()) {
        painter.drawPixmap(centre, m_centre);
    }
}
