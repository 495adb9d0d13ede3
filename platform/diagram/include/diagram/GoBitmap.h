// CGoBitmap: a diagram object that shows an image from the application's image cache.
#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "diagram/GoObject.h"

// An image drawn scaled to the object's bounding rectangle. Its image is named by a resource
// name, a size, a resource number and a resource type, and comes from the application's image
// cache (GoImageCache), where it is loaded once for every object that names it alike.
//
// Where images come from: the program's resources are Qt resources. The resource of a type and a
// number is ":/<type>/<number>" (":/PNG/834"), of a type and a name ":/<type>/<name>"; the
// application's resource file gives its pictures these aliases. A type that is empty stands for
// "Bitmap". A path is a file, or a Qt resource path (":/...").
//
// Pixels of the transparent colour, when one is set, are drawn fully transparent (the colour is
// matched exactly, before any scaling). Used on the UI thread only.
class CGoBitmap : public CGoObject {
public:
    CGoBitmap();
    explicit CGoBitmap(const GoRect& bounds);

    // Loads the image and, when it can be had, makes it the object's: the object keeps its top-left
    // corner and takes the size (its absolute height; a size of no area takes the image's own).
    // The image is the resource of the number when it is above 0; otherwise the resource of the
    // type and the name, and failing that the name as a path. The name is the cache key either
    // way: objects that give the same name, size and transparent colour show the same picture,
    // whatever number they give. At a scale of 100% a pixel is one unit, so sizeInPixels changes nothing here. False,
    // with the object left as it was, when the image cannot be loaded.
    virtual bool SetResource(const QString& name, QSize size, long resourceId, const QString& type = QString(),
                             bool sizeInPixels = true);
    const QString& ResourceName() const;
    long GetResourceID() const;
    const QString& GetResourceType() const;

    // An invalid colour (the default) for none.
    QColor GetTransparentColor() const;
    void SetTransparentColor(const QColor& color);

    // The image that is drawn, from the cache (loaded on a miss); a null image when there is none.
    virtual QImage GetBitmap() const;

    // The loaders of the kit, each answering a null image when nothing can be read. With the
    // embedded colour flag an image that carries a colour space is converted to sRGB.
    static QImage CreateBitmapFromPath(const QString& path, bool useEmbeddedColorManagement);
    static QImage CreateBitmapFromResource(long resourceId, const QString& type);
    // The resource of the number when it is above 0, else the resource of the name.
    static QImage CreateBitmap(const QString& name, long resourceId, const QString& type);

    CGoObject* Copy() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    CGoObject* CreateEmpty() const override;

private:
    // The image for a description, from the cache or loaded into it; null when it cannot be had.
    static QImage imageFor(const QString& name, QSize size, long resourceId, const QString& type,
                           const QColor& transparent);

    // What names the image: name, size, number, type and transparent colour. Many objects name one
    // picture alike (every port of a kind, the icons of one kind of component): each different
    // description is kept once for all of them and never freed.
    struct Picture;
    static const Picture& pictureOf(const QString& name, QSize size, long resourceId, const QString& type,
                                    const QColor& transparent);
    // The object's description; the empty one until a resource or colour is set.
    const Picture& picture() const;

    const Picture* m_picture = nullptr;
    mutable QImage m_image;  // the cache's image, kept to save the lookup at each paint
};
