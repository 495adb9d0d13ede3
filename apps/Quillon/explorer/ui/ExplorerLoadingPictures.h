// CExplorerLoadingPictures: what an explorer pane shows over its tree or flat list while it reads
// from a server: the view shaded, and a 64 x 64 busy picture in its middle.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class CExplorerLoadingPictures : public QWidget {
    Q_OBJECT

public:
    static constexpr int PictureSize = 64;

    explicit CExplorerLoadingPictures(QWidget* parent);

    // The centred picture's place in the area.
    static QRect GetLoadingImagePosition(const QRect& area);

    // Covers the area and shows at once (the operation that follows may keep this thread busy).
    void ShowOver(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_shade;   // resource 963, stretched over the area
    QPixmap m_centre;  // resource 957
};
