// CGoResourceBitmap: the owner of one image loaded from a file or from the program's resources,
// drawn at the painter's origin with smooth scaling.
#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

class QPainter;

// The program's resources of a number and a type live at ":/quillon/<folder>/<number>.png", the
// folder named by the type ("Bitmap" -> bitmaps, "PNG" -> png; an empty type is "Bitmap"). A
// resource name stands for the number's file when the number is 0 or less.
class CGoResourceBitmap {
public:
    CGoResourceBitmap() = default;
    virtual ~CGoResourceBitmap() = default;
    CGoResourceBitmap(const CGoResourceBitmap&) = delete;
    CGoResourceBitmap& operator=(const CGoResourceBitmap&) = delete;

    // Each load drops the image held so far; true when the new one could be read.
    bool LoadFromPath(const QString& path, bool useEmbeddedColorManagement);
    bool LoadFromResource(long resourceId, const QString& type);
    bool LoadFromResourceName(const QString& name, long resourceId, const QString& type);

    // Draws the image at the origin in its own size; nothing without one.
    virtual void Draw(QPainter& painter) const;

    // The image held, a null image when none.
    const QImage& GetBitmap() const { return m_image; }

    // The resource path of a number and a type; empty for a type the program has no folder for.
    static QString ResourcePath(long resourceId, const QString& type);

private:
    bool take(QImage image);

    QImage m_image;
};
